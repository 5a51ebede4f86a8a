// The serial port library: numbered ports COM1 to COM99, opened with their line settings,
// written, polled and closed through flat operations that take the port number first; and the
// same open for a device by its own name, which knows no number. Every
// operation traces its entry and exit (trace_log.h). Input is never waited for inside a read:
// callers poll with Wait_Data_Rs. Not safe for concurrent use: all ports share one read and one
// write staging buffer.
#pragma once

#include "comm_state.h"
#include "port_backend.h"
#include "port_table.h"
#include "timers.h"
#include "trace_log.h"

#include <cstdint>
#include <string>

namespace kardiv {

// Data bytes one transfer carries; the staging buffers hold one byte more.
inline constexpr int StagingSize = 1024;

// handshake: 0 none, 1 XON/XOFF, 2 RTS/CTS and DTR/DSR. Parity: 0 none, 1 odd, 2 even, 3 mark,
// 4 space. Stop bits: 0 one, 1 one and a half, 2 two. Invalid values are traced and handed to
// the port, which refuses what it cannot do. A second open of an open port fails, and the
// first handle keeps working until Close_Comm.
bool Open_Comm(int port, int baud, int byteSize, int parity, int stopBits, int handshake,
               int writeMsPerByte, int writeMsConstant);
void Close_Comm(int port);
// The same open for a device named by its path on POSIX or its "\\.\COMn" name on Windows (any
// n), outside the numbered table: the handle is the caller's, for Close_Comm_Device and for the
// direct reads and writes of many ports at once. InvalidPortHandle when it does not open.
PortHandle Open_Comm_Device(const std::string& device, int baud, int byteSize, int parity,
                            int stopBits, int handshake, int writeMsPerByte, int writeMsConstant);
void Close_Comm_Device(PortHandle handle);
// False for any port number outside 1 to 99.
bool Is_Comm_Open(int port);
void Flush(int port);

// Bytes waiting in the input queue; 0 when the port is closed or gone.
int In_Queue(int port);
// Reads what is queued, at most maximum bytes (a negative maximum: all), into the read staging
// buffer. 0 when nothing is waiting, -1 when the port is closed or gone.
int Read_Comm(int port, int maximum);
// Read_Comm copied to buffer; 0 without touching the port when count is 0 or less.
int Get_Data_Rs(int port, std::uint8_t* buffer, int count);
// Polls In_Queue up to tries times, Wait_ms(1) apart, until count bytes are queued, then reads
// what is there: the count copied, which may be below count or 0; -1 when the port is gone.
int Wait_Data_Rs(int port, std::uint8_t* buffer, int count, int tries);

// Writes count bytes from the write staging buffer; failures are only traced.
void Write_Comm(int port, int count);
// Write_Comm, then a flush.
void Send_rs_buffer(int port, int count);
void send_data_rs(int port, int byte);
void send_buffer_rs(int port, const std::uint8_t* buffer, int count);

// The system's message for an error code.
std::string Get_Error_Text(std::uint32_t code);

// The staging buffers (StagingSize + 1 bytes each).
std::uint8_t* ReadStagingBuffer();
std::uint8_t* WriteStagingBuffer();

// The line settings Open_Comm last prepared for port, and their flag fields.
CommState Port_Comm_State(int port);
CommFlags Port_Comm_Flags(int port);

} // namespace kardiv
