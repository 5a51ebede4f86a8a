/*
 * Moves bytes between callers and an open port through two staging buffers shared by all ports.
 * Reads query the driver's queue, fill the read buffer and then copy to the caller. Writes fill
 * the write buffer first, after which Send_rs_buffer writes and flushes it. The staged bytes last
 * only until the next transfer in that direction, on whichever port. Functions trace on entry, on
 * exit or both.
 */
#include "serial_state.h"
#include "u_serialst.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kardiv {
namespace {

// Caps instead of wrapping: 3000000000 becomes 2147483647, not a negative count.
int ClampedInt(std::uint32_t value) {
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

// Overwrites the one status record shared by all ports, so callers read cbInQue right after it.
bool QueryStatus(int port) {
    return ActivePortBackend().ClearError(HandleOf(port), Serial().status);
}

// Copies count bytes (at most one staging buffer) behind the data and sends them.
void SendChunk(int port, const std::uint8_t* data, int count) {
    std::uint8_t* staging = Serial().writeBuffer.data();
    if (count > 0) {
        std::memcpy(staging, data, static_cast<std::size_t>(count));
    }
    // Puts a zero behind the data without sending it, as count excludes it. The buffer must
    // therefore hold count + 1 bytes.
    staging[count] = 0;
    Send_rs_buffer(port, count);
}

} // namespace

std::uint8_t* ReadStagingBuffer() {
    return Serial().readBuffer.data();
}

std::uint8_t* WriteStagingBuffer() {
    return Serial().writeBuffer.data();
}

std::string Get_Error_Text(std::uint32_t code) {
    std::uint32_t failure = 0;
    std::string text = ActivePortBackend().ErrorText(code, failure);
    // An empty text means the lookup itself failed, so the code of that failure is shown instead.
    return text.empty() ? "Error in FormatMessage: " + std::to_string(failure) : text;
}

void Flush(int port) {
    ActivePortBackend().FlushBuffers(HandleOf(port));
    Write_Log(1, ExitTrace("Flush", {port}));
}

int In_Queue(int port) {
    Write_Log(2, "->In_Queue");
    // A failed query also gives 0, the same as an empty queue; Read_Comm tells them apart with -1.
    const int result = QueryStatus(port) ? ClampedInt(Serial().status.cbInQue) : 0;
    Write_Log(1, ExitTrace("In_Queue", {port}) + '=' + std::to_string(result));
    return result;
}

int Read_Comm(int port, int maximum) {
    Write_Log(5, "->Read_Comm");
    int result = -1;
    if (QueryStatus(port)) {
        result = 0;
        const std::uint32_t queued = Serial().status.cbInQue;
        if (queued > 0) {
            // A negative maximum compares as a huge count and so takes all that is queued; the
            // staging buffer bounds it either way, whatever the driver has queued.
            const std::uint32_t wanted = std::min<std::uint32_t>(
                {queued, static_cast<std::uint32_t>(maximum), std::uint32_t{StagingSize}});
            std::uint32_t read = 0;
            ActivePortBackend().Read(HandleOf(port), Serial().readBuffer.data(), wanted, read);
            result = ClampedInt(read);
        }
    }
    Write_Log(4, ExitTrace("Read_Comm", {port, maximum}) + '=' + std::to_string(result));
    return result;
}

int Get_Data_Rs(int port, std::uint8_t* buffer, int count) {
    Write_Log(6, "->Get_Data_Rs");
    int result = 0;
    // A count of 0 or less must stop here: Read_Comm takes a negative maximum as no limit, and the
    // copy could then exceed the caller's buffer.
    if (count > 0) {
        result = Read_Comm(port, count);
        if (result > 0) {
            std::memcpy(buffer, Serial().readBuffer.data(), static_cast<std::size_t>(result));
        }
    }
    Write_Log(4, ExitTrace("Get_Data_Rs", port, buffer, {count}));
    return result;
}

int Wait_Data_Rs(int port, std::uint8_t* buffer, int count, int tries) {
    Write_Log(2, "->Wait_Data_Rs");
    // Polls until count bytes are queued or the tries run out, then reads whatever is there. With
    // count 10, tries 50 and 4 bytes arriving, it waits 50 times and returns 4.
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (In_Queue(port) >= count) {
            break;
        }
        Wait_ms(1);
    }
    const int result = Get_Data_Rs(port, buffer, count);
    Write_Log(1, ExitTrace("Wait_Data_Rs", port, buffer, {count, tries}));
    return result;
}

void Write_Comm(int port, int count) {
    Write_Log(5, "->Write_Comm");
    PortBackend& backend = ActivePortBackend();
    // Negative counts become 0 and large ones stop at the staging size, so the write stays inside
    // the buffer.
    const auto bytes = static_cast<std::uint32_t>(std::clamp(count, 0, StagingSize));
    std::uint32_t written = 0;
    if (!backend.Write(HandleOf(port), Serial().writeBuffer.data(), bytes, written)) {
        Write_Log(6, "WriteFile Error " + Get_Error_Text(backend.LastError()));
    }
    Write_Log(4, ExitTrace("Write_Comm", {port, written}));
}

void Send_rs_buffer(int port, int count) {
    Write_Log(5, "->Send_rs_buffer");
    Write_Comm(port, count);
    ActivePortBackend().FlushBuffers(HandleOf(port));
    Write_Log(4, ExitTrace("Send_rs_buffer", {port, count}));
}

void send_data_rs(int port, int byte) {
    Write_Log(2, "->send_data_rs");
    Serial().writeBuffer[0] = static_cast<std::uint8_t>(byte);
    Send_rs_buffer(port, 1);
    // Logs the byte as sent: 300 is stored and traced as 44.
    Write_Log(1, ExitTrace("send_data_rs", {port, byte & 0xFF}));
}

void send_buffer_rs(int port, const std::uint8_t* buffer, int count) {
    Write_Log(2, "->send_buffer_rs");
    // Longer data than one staging buffer goes out in several writes rather than overrunning it.
    int sent = 0;
    // The body runs once even for a count of 0, giving an empty write and a flush. A count of two
    // staging sizes plus 10 takes three passes, the last with 10 bytes.
    do {
        const int chunk = std::clamp(count - sent, 0, StagingSize);
        SendChunk(port, buffer + sent, chunk);
        sent += chunk;
    } while (sent < count);
    Write_Log(1, ExitTrace("send_buffer_rs", port, buffer, {count}));
}

} // namespace kardiv
