// termios on the device path the port table maps COMn to.
#include "custom_baud.h"
#include "output_drain.h"
#include "port_backend.h"
#include "port_table.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kardiv {
namespace {

struct SpeedCode {
    std::uint32_t baud;
    speed_t code;
};

constexpr SpeedCode StandardSpeeds[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

speed_t SpeedCodeFor(std::uint32_t baud) {
    for (const auto& s : StandardSpeeds) {
        if (s.baud == baud) {
            return s.code;
        }
    }
    return B0;
}

std::uint32_t BaudFor(speed_t code) {
    for (const auto& s : StandardSpeeds) {
        if (s.code == code) {
            return s.baud;
        }
    }
    return 0;
}

std::uint8_t ByteSizeOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

std::uint8_t ParityOf(tcflag_t cflag) {
    if (!(cflag & PARENB)) {
        return 0;
    }
    if (cflag & CMSPAR) {
        return (cflag & PARODD) ? 3 : 4;
    }
    return (cflag & PARODD) ? 1 : 2;
}

bool CharacterBits(const CommState& state, termios& t) {
    static constexpr tcflag_t Sizes[] = {CS5, CS6, CS7, CS8};
    static constexpr tcflag_t Parities[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR,
                                            PARENB | CMSPAR};
    if (state.ByteSize < 5 || state.ByteSize > 8 || state.Parity > 4 || state.StopBits > 2) {
        return false;
    }
    // One and a half stop bits exist only with 5 data bits, two only with 6 to 8; the UART
    // gives 1.5 when asked for two with 5 bits.
    const bool fiveBits = state.ByteSize == 5;
    if ((state.StopBits == 1 && !fiveBits) || (state.StopBits == 2 && fiveBits)) {
        return false;
    }
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= Sizes[state.ByteSize - 5] | Parities[state.Parity];
    if (state.StopBits != 0) {
        t.c_cflag |= CSTOPB;
    }
    return true;
}

void FlowControl(const CommFlags& flags, const CommState& state, termios& t) {
    if (flags.fOutxCtsFlow || flags.fRtsControl == ControlHandshake) {
        t.c_cflag |= CRTSCTS;
    }
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (flags.fOutX) {
        t.c_iflag |= IXON;
    }
    if (flags.fInX) {
        t.c_iflag |= IXOFF;
    }
    if (state.XonChar != 0) {
        t.c_cc[VSTART] = static_cast<cc_t>(state.XonChar);
    }
    if (state.XoffChar != 0) {
        t.c_cc[VSTOP] = static_cast<cc_t>(state.XoffChar);
    }
}

void RaiseModemLines(int fd, const CommFlags& flags) {
    int lines = 0;
    if (flags.fDtrControl != 0) {
        lines |= TIOCM_DTR;
    }
    if (flags.fRtsControl != 0) {
        lines |= TIOCM_RTS;
    }
    // Pseudo-terminals have no modem lines; they refuse this and work all the same.
    if (lines != 0) {
        ioctl(fd, TIOCMBIS, &lines);
    }
}

class PosixPortBackend final : public PortBackend {
public:
    PortHandle Open(int port, const std::string& name) override;
    bool Purge(PortHandle h) override { return Check(tcflush(Fd(h), TCIOFLUSH)); }
    bool SetupQueues(PortHandle h, std::uint32_t, std::uint32_t) override {
        return Check(fcntl(Fd(h), F_GETFD));
    }
    bool GetState(PortHandle h, CommState& state) override;
    bool SetState(PortHandle h, const CommState& state) override;
    bool GetMask(PortHandle h, std::uint32_t& mask) override;
    bool SetMask(PortHandle h, std::uint32_t mask) override;
    bool GetTimeouts(PortHandle h, CommTimeouts& timeouts) override;
    bool SetTimeouts(PortHandle h, const CommTimeouts& timeouts) override;
    bool ClearError(PortHandle h, CommStatus& status) override;
    bool Read(PortHandle h, std::uint8_t* data, std::uint32_t count, std::uint32_t& read) override;
    bool Write(PortHandle h, const std::uint8_t* data, std::uint32_t count,
               std::uint32_t& written) override;
    bool FlushBuffers(PortHandle h) override;
    bool Close(PortHandle h) override;
    std::uint32_t LastError() override { return static_cast<std::uint32_t>(lastError); }
    std::string ErrorText(std::uint32_t code, std::uint32_t&) override {
        return std::strerror(static_cast<int>(code));
    }

private:
    struct Extras {
        std::uint32_t mask = 0;
        CommTimeouts timeouts;
        termios saved{}; // as the terminal was before this program took it
    };

    static int Fd(PortHandle h) { return static_cast<int>(h); }
    bool Check(int result) {
        if (result < 0) {
            lastError = errno;
            return false;
        }
        return true;
    }
    bool Fail(int error) {
        lastError = error;
        return false;
    }
    Extras* Find(PortHandle h);
    bool Took(int fd, const termios& asked);
    std::chrono::milliseconds WriteLimit(const Extras& e, std::uint64_t count) const;
    bool WaitWritable(int fd, std::chrono::steady_clock::time_point deadline, bool bounded);

    std::map<PortHandle, Extras> extras;
    int lastError = 0;
};

PortHandle PosixPortBackend::Open(int port, const std::string& name) {
    const std::string path = port == 0 ? name : PortPath(port);
    if (path.empty()) {
        lastError = ENOENT;
        return InvalidPortHandle;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastError = errno;
        return InvalidPortHandle;
    }
    // Exclusive as a Windows port: flock stops a second open from this or any cooperating
    // program, TIOCEXCL stops other programs that do not lock.
    Extras e;
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || tcgetattr(fd, &e.saved) != 0 ||
        ioctl(fd, TIOCEXCL) != 0) {
        lastError = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return InvalidPortHandle;
    }
    extras[fd] = e;
    return fd;
}

PosixPortBackend::Extras* PosixPortBackend::Find(PortHandle h) {
    const auto it = extras.find(h);
    if (it == extras.end()) {
        lastError = EBADF;
        return nullptr;
    }
    return &it->second;
}

bool PosixPortBackend::GetState(PortHandle h, CommState& state) {
    termios t{};
    if (!Check(tcgetattr(Fd(h), &t))) {
        return false;
    }
    CommFlags flags;
    flags.fBinary = 1;
    flags.fOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
    flags.fRtsControl = (t.c_cflag & CRTSCTS) ? ControlHandshake : ControlEnable;
    flags.fDtrControl = ControlEnable;
    flags.fOutX = (t.c_iflag & IXON) != 0;
    flags.fInX = (t.c_iflag & IXOFF) != 0;
    state.BaudRate = BaudFor(cfgetospeed(&t));
    state.Flags = PackCommFlags(flags);
    state.XonLim = 2048;
    state.XoffLim = 512;
    state.ByteSize = ByteSizeOf(t.c_cflag);
    state.Parity = ParityOf(t.c_cflag);
    state.StopBits = (t.c_cflag & CSTOPB) ? (state.ByteSize == 5 ? 1 : 2) : 0;
    state.XonChar = static_cast<char>(t.c_cc[VSTART]);
    state.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
    state.EofChar = static_cast<char>(t.c_cc[VEOF]);
    return true;
}

bool PosixPortBackend::SetState(PortHandle h, const CommState& state) {
    const int fd = Fd(h);
    termios t{};
    if (!Check(tcgetattr(fd, &t))) {
        return false;
    }
    const speed_t speed = SpeedCodeFor(state.BaudRate);
    const bool custom = speed == B0 && state.BaudRate != 0;
    // Raw mode forces 8 bits without parity, so the character bits go on after it.
    cfmakeraw(&t);
    if ((speed == B0 && !custom) || !CharacterBits(state, t)) {
        return Fail(EINVAL);
    }
    const CommFlags flags = UnpackCommFlags(state.Flags);
    t.c_cflag |= CLOCAL | CREAD;
    FlowControl(flags, state, t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetspeed(&t, custom ? B38400 : speed);
    if (!Check(tcsetattr(fd, TCSANOW, &t)) || !Took(fd, t)) {
        return false;
    }
    if (custom && !SetCustomBaudRate(fd, state.BaudRate)) {
        return Fail(EINVAL);
    }
    RaiseModemLines(fd, flags);
    return true;
}

// A driver may quietly keep what it cannot do (a pty stays at 8 bits without parity); the line
// then would not carry what the caller asked for, so the open has to fail.
bool PosixPortBackend::Took(int fd, const termios& asked) {
    constexpr tcflag_t CharacterMask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    termios now{};
    if (!Check(tcgetattr(fd, &now))) {
        return false;
    }
    if ((now.c_cflag & CharacterMask) != (asked.c_cflag & CharacterMask) ||
        cfgetospeed(&now) != cfgetospeed(&asked)) {
        return Fail(EINVAL);
    }
    return true;
}

bool PosixPortBackend::GetMask(PortHandle h, std::uint32_t& mask) {
    Extras* e = Find(h);
    if (e) {
        mask = e->mask;
    }
    return e != nullptr;
}

bool PosixPortBackend::SetMask(PortHandle h, std::uint32_t mask) {
    Extras* e = Find(h);
    if (e) {
        e->mask = mask;
    }
    return e != nullptr;
}

bool PosixPortBackend::GetTimeouts(PortHandle h, CommTimeouts& timeouts) {
    Extras* e = Find(h);
    if (e) {
        timeouts = e->timeouts;
    }
    return e != nullptr;
}

bool PosixPortBackend::SetTimeouts(PortHandle h, const CommTimeouts& timeouts) {
    Extras* e = Find(h);
    if (e) {
        e->timeouts = timeouts;
    }
    return e != nullptr;
}

bool PosixPortBackend::ClearError(PortHandle h, CommStatus& status) {
    const int fd = Fd(h);
    int queued = 0;
    int pending = 0;
    if (!Check(ioctl(fd, FIONREAD, &queued)) || !Check(ioctl(fd, TIOCOUTQ, &pending))) {
        return false;
    }
    pollfd p{fd, POLLIN, 0};
    // A hung-up line (unplugged adapter, closed pty master) is a port that has gone, once
    // the bytes that arrived before are read.
    if (poll(&p, 1, 0) < 0 || ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && queued == 0)) {
        return Fail(EIO);
    }
    status.Errors = 0;
    status.cbInQue = static_cast<std::uint32_t>(queued);
    status.cbOutQue = static_cast<std::uint32_t>(pending);
    return true;
}

bool PosixPortBackend::Read(PortHandle h, std::uint8_t* data, std::uint32_t count,
                            std::uint32_t& read) {
    read = 0;
    const ssize_t n = ::read(Fd(h), data, count);
    if (n < 0) {
        return errno == EAGAIN || Check(-1);
    }
    read = static_cast<std::uint32_t>(n);
    return true;
}

bool PosixPortBackend::WaitWritable(int fd, std::chrono::steady_clock::time_point deadline,
                                    bool bounded) {
    using namespace std::chrono;
    int wait = -1;
    if (bounded) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            return false;
        }
        wait = static_cast<int>(left);
    }
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, wait) > 0 && (p.revents & POLLOUT);
}

// Both write time-outs zero means no time-out, as on Windows.
std::chrono::milliseconds PosixPortBackend::WriteLimit(const Extras& e, std::uint64_t count) const {
    const auto& t = e.timeouts;
    return std::chrono::milliseconds(std::uint64_t{t.WriteTotalTimeoutMultiplier} * count +
                                     t.WriteTotalTimeoutConstant);
}

bool PosixPortBackend::Write(PortHandle h, const std::uint8_t* data, std::uint32_t count,
                             std::uint32_t& written) {
    written = 0;
    Extras* e = Find(h);
    if (!e) {
        return false;
    }
    const auto limit = WriteLimit(*e, count);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (written < count) {
        const ssize_t n = ::write(Fd(h), data + written, count - written);
        if (n > 0) {
            written += static_cast<std::uint32_t>(n);
        } else if (n < 0 && errno != EAGAIN) {
            return Check(-1);
        } else if (!WaitWritable(Fd(h), deadline, limit.count() != 0)) {
            break; // the time-out ends the write with what went out
        }
    }
    return true;
}

// tcdrain would wait without limit on a device that stopped taking bytes; the output queue is
// watched for as long as the write time-out allows for what it holds, and what is left then is
// dropped.
bool PosixPortBackend::FlushBuffers(PortHandle h) {
    const int fd = Fd(h);
    Extras* e = Find(h);
    int pending = 0;
    if (!e || !Check(ioctl(fd, TIOCOUTQ, &pending))) {
        return false;
    }
    const auto queued = [this, fd] {
        int bytes = 0;
        return Check(ioctl(fd, TIOCOUTQ, &bytes)) ? bytes : -1;
    };
    switch (WaitOutputDrained(queued, WriteLimit(*e, static_cast<std::uint64_t>(pending)))) {
    case DrainResult::Drained:
        return true;
    case DrainResult::TimedOut:
        tcflush(fd, TCOFLUSH);
        return Fail(ETIMEDOUT);
    case DrainResult::Failed:
        break;
    }
    return false;
}

// The terminal goes back to the user as it was found: without the exclusive flag (which would
// refuse every later open by anyone but root) and in the mode it had, also when the device has
// gone and the calls on it fail.
bool PosixPortBackend::Close(PortHandle h) {
    const int fd = Fd(h);
    if (const Extras* e = Find(h)) {
        tcsetattr(fd, TCSANOW, &e->saved);
    }
    ioctl(fd, TIOCNXCL);
    extras.erase(h);
    return Check(::close(fd));
}

} // namespace

PortBackend& PlatformPortBackend() {
    static PosixPortBackend backend;
    return backend;
}

} // namespace kardiv
