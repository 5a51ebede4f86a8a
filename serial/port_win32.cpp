// Windows serial ports through file handles.
#include "port_backend.h"
#include "port_table.h"

#include <cstddef>
#include <cstring>
#include <windows.h>

namespace kardiv {
namespace {

// ToDcb and FromDcb copy the flags at a fixed byte offset, which holds only while both layouts
// have the same size.
static_assert(sizeof(DCB) == CommStateLength);
// The flag word follows DCBlength and BaudRate.
constexpr std::size_t FlagWordOffset = 8;

HANDLE ToHandle(PortHandle h) {
    return reinterpret_cast<HANDLE>(h);
}

// Copies field by field except for the flags: DCB declares those as bit-fields, which have no
// address, while CommState keeps them as one word. The word is therefore copied by offset, after
// two four-byte members.
void ToDcb(const CommState& s, DCB& d) {
    d.DCBlength = s.DCBlength;
    d.BaudRate = s.BaudRate;
    std::memcpy(reinterpret_cast<char*>(&d) + FlagWordOffset, &s.Flags, sizeof s.Flags);
    d.wReserved = s.wReserved;
    d.XonLim = s.XonLim;
    d.XoffLim = s.XoffLim;
    d.ByteSize = s.ByteSize;
    d.Parity = s.Parity;
    d.StopBits = s.StopBits;
    d.XonChar = s.XonChar;
    d.XoffChar = s.XoffChar;
    d.ErrorChar = s.ErrorChar;
    d.EofChar = s.EofChar;
    d.EvtChar = s.EvtChar;
    d.wReserved1 = s.wReserved1;
}

// Mirror of ToDcb. A field added to one must be added to the other, or GetState followed by
// SetState would lose the port's value.
void FromDcb(const DCB& d, CommState& s) {
    s.DCBlength = d.DCBlength;
    s.BaudRate = d.BaudRate;
    std::memcpy(&s.Flags, reinterpret_cast<const char*>(&d) + FlagWordOffset, sizeof s.Flags);
    s.wReserved = d.wReserved;
    s.XonLim = d.XonLim;
    s.XoffLim = d.XoffLim;
    s.ByteSize = d.ByteSize;
    s.Parity = d.Parity;
    s.StopBits = d.StopBits;
    s.XonChar = d.XonChar;
    s.XoffChar = d.XoffChar;
    s.ErrorChar = d.ErrorChar;
    s.EofChar = d.EofChar;
    s.EvtChar = d.EvtChar;
    s.wReserved1 = d.wReserved1;
}

// The initializer follows the member order of COMMTIMEOUTS, read timeouts first and write timeouts
// last; swapping two values would still compile.
COMMTIMEOUTS ToTimeouts(const CommTimeouts& t) {
    return {t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
            t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant};
}

class Win32PortBackend final : public PortBackend {
public:
    // PortPath returns its own copy made under the table's lock, so the c_str pointer stays valid
    // during CreateFileA even if the mapping changes meanwhile.
    PortHandle Open(int port, const std::string& name) override {
        // A path given for the port (kardiv-cli --port) opens that device instead.
        const std::string path = PortPath(port);
        // Share mode 0 makes the open exclusive. Without FILE_FLAG_OVERLAPPED the handle is
        // synchronous, which is why Read and Write can pass a null OVERLAPPED and block until done
        // or timed out. A failed open returns INVALID_HANDLE_VALUE through the same cast.
        HANDLE h = CreateFileA(path.empty() ? name.c_str() : path.c_str(),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING, nullptr);
        return reinterpret_cast<PortHandle>(h);
    }
    bool Purge(PortHandle h) override {
        // The abort flags end pending reads and writes; the clear flags drop what is left in the
        // driver's two buffers.
        return PurgeComm(ToHandle(h),
                         PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    }
    bool SetupQueues(PortHandle h, std::uint32_t in, std::uint32_t out) override {
        return SetupComm(ToHandle(h), in, out);
    }
    bool GetState(PortHandle h, CommState& state) override {
        DCB dcb{};
        // The caller's state goes in first because its DCBlength must reach the DCB;
        // ConfigureOpening sets it before calling.
        ToDcb(state, dcb);
        const bool ok = GetCommState(ToHandle(h), &dcb);
        FromDcb(dcb, state);
        return ok;
    }
    bool SetState(PortHandle h, const CommState& state) override {
        DCB dcb{};
        ToDcb(state, dcb);
        return SetCommState(ToHandle(h), &dcb);
    }
    // DWORD is unsigned long, a different type from std::uint32_t, so the API fills a local that
    // is then copied. ClearError, Read and Write do the same for their counts.
    bool GetMask(PortHandle h, std::uint32_t& mask) override {
        DWORD value = 0;
        const bool ok = GetCommMask(ToHandle(h), &value);
        mask = value;
        return ok;
    }
    bool SetMask(PortHandle h, std::uint32_t mask) override {
        return SetCommMask(ToHandle(h), mask);
    }
    bool GetTimeouts(PortHandle h, CommTimeouts& t) override {
        COMMTIMEOUTS c{};
        const bool ok = GetCommTimeouts(ToHandle(h), &c);
        t = {c.ReadIntervalTimeout, c.ReadTotalTimeoutMultiplier, c.ReadTotalTimeoutConstant,
             c.WriteTotalTimeoutMultiplier, c.WriteTotalTimeoutConstant};
        return ok;
    }
    bool SetTimeouts(PortHandle h, const CommTimeouts& t) override {
        COMMTIMEOUTS c = ToTimeouts(t);
        return SetCommTimeouts(ToHandle(h), &c);
    }
    // Besides reporting the errors and both queue lengths, ClearCommError resets the device's
    // error flag so that input and output can go on after an error.
    bool ClearError(PortHandle h, CommStatus& status) override {
        DWORD errors = 0;
        COMSTAT stat{};
        const bool ok = ClearCommError(ToHandle(h), &errors, &stat);
        status = {errors, stat.cbInQue, stat.cbOutQue};
        return ok;
    }
    // True with read at 0 is a normal outcome: ReadFile succeeds when a timeout expires before a
    // byte arrives.
    bool Read(PortHandle h, std::uint8_t* data, std::uint32_t count, std::uint32_t& read) override {
        DWORD n = 0;
        const bool ok = ReadFile(ToHandle(h), data, count, &n, nullptr);
        read = n;
        return ok;
    }
    bool Write(PortHandle h, const std::uint8_t* data, std::uint32_t count,
               std::uint32_t& written) override {
        DWORD n = 0;
        const bool ok = WriteFile(ToHandle(h), data, count, &n, nullptr);
        written = n;
        return ok;
    }
    // FlushFileBuffers waits for buffered output to be written, unlike Purge, which discards it.
    bool FlushBuffers(PortHandle h) override { return FlushFileBuffers(ToHandle(h)); }
    bool Close(PortHandle h) override { return CloseHandle(ToHandle(h)); }
    std::uint32_t LastError() override { return GetLastError(); }
    std::string ErrorText(std::uint32_t code, std::uint32_t& failure) override {
        char text[2048] = {};
        // IGNORE_INSERTS is needed because no arguments are passed: placeholders such as %1 stay
        // in the text instead of being looked up. The limit of 2024 characters fits within the
        // 2048-byte buffer. A result of 0 means failure, and failure is set only then.
        if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, text, 2024, nullptr) == 0) {
            failure = GetLastError();
            return {};
        }
        return text;
    }
};

} // namespace

// The backend is built on the first call and then shared; ActivePortBackend falls back to it when
// no other backend is set.
PortBackend& PlatformPortBackend() {
    static Win32PortBackend backend;
    return backend;
}

} // namespace kardiv
