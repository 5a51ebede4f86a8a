/*
 * Opens and closes serial ports, either by table number or by device name, through the active
 * backend. Both kinds of open go through OpenConfigured, which stores the new handle in the shared
 * SerialState and has ConfigureOpening purge, size the queues, read the settings, edit them and
 * write them back. A numbered port keeps its handle, settings and open flag in its PortEntry until
 * Close_Comm; a device opened by name leaves nothing in the table, so its caller holds the only
 * lasting record of the handle.
 */
#include "serial_state.h"
#include "u_serialst.h"

namespace kardiv {
namespace {

// Only logs: a bad value does not stop the open here, the refusal is left to the backend's
// SetState. Stop bits are codes, 0 for one, 1 for one and a half, 2 for two, so 7 data bits with
// code 1 logs the last message.
void TraceLineChecks(int byteSize, int parity, int stopBits) {
    if (byteSize < 5 || byteSize > 8) {
        Write_Log(3, "Byte_Size tem que ser >=5 e <=8");
    }
    if (parity < 0 || parity > 4) {
        Write_Log(3, "Paridade tem que ser: 0=NO ; 1=ODD ; 2=EVEN ; 3=MARK ; 4=SPACE");
    }
    if (byteSize == 5 && stopBits == 2) {
        Write_Log(3, "Byte_Size=5 e Stop_bit=2 é INVALIDO");
    }
    // The size range is tested again so that a size of 9 with stop code 1 logs the size error
    // alone.
    if (byteSize >= 6 && byteSize <= 8 && stopBits == 1) {
        Write_Log(3, "Byte_Size=6,7,8 e Stop_bit=1,5 eh INVALIDO");
    }
}

struct LineRequest {
    int baud;
    int byteSize;
    int parity;
    int stopBits;
    int handshake;
};

// Edits the settings the port reported; invalid values are traced and passed on unchanged.
void PrepareState(PortEntry& entry, const LineRequest& line) {
    CommState& dcb = entry.state;
    // Zero stays in place for an unsupported rate; the POSIX backend refuses it with EINVAL, so
    // the open fails instead of running at the rate the port had before.
    dcb.BaudRate = 0;
    if (IsSupportedBaudRate(line.baud)) {
        dcb.BaudRate = static_cast<std::uint32_t>(line.baud);
    } else {
        Write_Log(3, "Baud rate INVALIDO");
    }
    TraceLineChecks(line.byteSize, line.parity, line.stopBits);
    dcb.ByteSize = static_cast<std::uint8_t>(line.byteSize);
    dcb.Parity = static_cast<std::uint8_t>(line.parity);
    dcb.StopBits = static_cast<std::uint8_t>(line.stopBits);

    // Starting from the reported flags keeps the ones not edited here.
    entry.flags = UnpackCommFlags(dcb.Flags);
    entry.flags.fBinary = 1;
    entry.flags.fNull = 0;
    if (!ApplyHandshake(entry.flags, line.handshake)) {
        Write_Log(3, "handshake tem que ser: 0=NONE ; 1=SOFTWARE ; 2=HARDWARE");
    }
    dcb.Flags = PackCommFlags(entry.flags);
}

// Reads the time-outs first so that the read ones survive the write. With 2 ms per byte and a
// constant of 50, the POSIX backend gives a 100-byte write 2 * 100 + 50 = 250 ms; with both zero
// it waits without limit.
bool ApplyTimeouts(PortBackend& backend, PortHandle h, int msPerByte, int msConstant) {
    CommTimeouts timeouts;
    if (!backend.GetTimeouts(h, timeouts)) {
        return false;
    }
    timeouts.WriteTotalTimeoutMultiplier = static_cast<std::uint32_t>(msPerByte);
    timeouts.WriteTotalTimeoutConstant = static_cast<std::uint32_t>(msConstant);
    return backend.SetTimeouts(h, timeouts);
}

// Needs s.opening set by the caller. A failed purge is ignored, while any later failure ends the
// sequence with false and leaves the closing to OpenConfigured.
bool ConfigureOpening(PortEntry& entry, const LineRequest& line, int msPerByte, int msConstant) {
    PortBackend& backend = ActivePortBackend();
    SerialState& s = Serial();
    const PortHandle h = s.opening;
    backend.Purge(h);
    if (!backend.SetupQueues(h, StagingSize, StagingSize)) {
        return false;
    }
    entry.state = CommState{};
    entry.state.DCBlength = CommStateLength;
    if (!backend.GetState(h, entry.state)) {
        return false;
    }
    PrepareState(entry, line);
    // Each step runs only if the one before succeeded. The mask the port had is saved in
    // s.eventMask, one value for all ports, so the next open overwrites it.
    return backend.SetState(h, entry.state) && backend.GetMask(h, s.eventMask) &&
           backend.SetMask(h, CommEventTxEmpty) && ApplyTimeouts(backend, h, msPerByte, msConstant);
}

// The backend's open of port (0: of the device name names) with the line settings in entry.
PortHandle OpenConfigured(int port, const std::string& name, PortEntry& entry,
                          const LineRequest& line, int msPerByte, int msConstant) {
    SerialState& s = Serial();
    PortBackend& backend = ActivePortBackend();
    Write_Log(3, "Try openning " + name);
    s.opening = backend.Open(port, name);
    if (s.opening == InvalidPortHandle) {
        return InvalidPortHandle;
    }
    if (!ConfigureOpening(entry, line, msPerByte, msConstant)) {
        // Without this close the half-configured port would stay held exclusively and refuse the
        // next open.
        backend.Close(s.opening);
        return InvalidPortHandle;
    }
    return s.opening;
}

bool OpenPort(int port, const LineRequest& line, int msPerByte, int msConstant) {
    PortEntry& entry = Serial().ports[port];
    const PortHandle h = OpenConfigured(port, PortName(port), entry, line, msPerByte, msConstant);
    if (h == InvalidPortHandle) {
        return false;
    }
    // Stored only after full success, so a failed open never puts a closed handle in the table.
    entry.handle = h;
    return true;
}

} // namespace

bool Open_Comm(int port, int baud, int byteSize, int parity, int stopBits, int handshake,
               int writeMsPerByte, int writeMsConstant) {
    Write_Log(2, "->Open_Comm");
    // Checked before the table is indexed: it has LastPort + 1 = 100 slots, so port 99 uses index
    // 99.
    const bool known = IsPortNumber(port);
    const LineRequest line{baud, byteSize, parity, stopBits, handshake};
    const bool result = known && OpenPort(port, line, writeMsPerByte, writeMsConstant);
    Write_Log(1, ExitTrace("Open_Comm", {port, baud, byteSize, parity, stopBits, handshake}) + '=' +
                     (result ? '1' : '0'));
    if (known) {
        Serial().ports[port].open = result;
    }
    return result;
}

void Close_Comm(int port) {
    Write_Log(2, "->Close_Comm");
    if (IsPortNumber(port)) {
        PortEntry& entry = Serial().ports[port];
        if (entry.handle != InvalidPortHandle) {
            const bool closed = ActivePortBackend().Close(entry.handle);
            // Forgotten even when the close fails, so a second Close_Comm does nothing and cannot
            // close a reused descriptor.
            entry.handle = InvalidPortHandle;
            Write_Log(3, closed ? "Close_Comm OK" : "Close_Comm Fail");
        }
        entry.open = false;
    }
    Write_Log(1, ExitTrace("Close_Comm", {port}));
}

PortHandle Open_Comm_Device(const std::string& device, int baud, int byteSize, int parity,
                            int stopBits, int handshake, int writeMsPerByte, int writeMsConstant) {
    Write_Log(2, "->Open_Comm_Device");
    const LineRequest line{baud, byteSize, parity, stopBits, handshake};
    // Scratch entry, dropped on return; the settings of a device opened by name cannot be queried
    // later.
    PortEntry entry;
    const PortHandle h =
        device.empty() ? InvalidPortHandle
                       : OpenConfigured(0, device, entry, line, writeMsPerByte, writeMsConstant);
    Write_Log(1, "<-Open_Comm_Device(" + device + ")=" + (h == InvalidPortHandle ? '0' : '1'));
    return h;
}

void Close_Comm_Device(PortHandle handle) {
    Write_Log(2, "->Close_Comm_Device");
    if (handle != InvalidPortHandle) {
        Write_Log(3, ActivePortBackend().Close(handle) ? "Close_Comm OK" : "Close_Comm Fail");
    }
    Write_Log(1, "<-Close_Comm_Device");
}

bool Is_Comm_Open(int port) {
    return IsPortNumber(port) && Serial().ports[port].open;
}

// A copy of the settings last prepared for the port, not a fresh query. Close_Comm leaves them in
// place, and a number outside the table gives defaults.
CommState Port_Comm_State(int port) {
    return IsPortNumber(port) ? Serial().ports[port].state : CommState{};
}

CommFlags Port_Comm_Flags(int port) {
    return IsPortNumber(port) ? Serial().ports[port].flags : CommFlags{};
}

} // namespace kardiv
