// The Linux device monitor: USB serial ports from udev (enumerated at activation, then a monitor
// on the tty subsystem) and the virtual readers announced in the runtime folder (inotify). Both
// sources and the announcers' process handles sit behind one epoll descriptor that the host's
// event loop polls. Each reader's port is entered in the serial port table (the lowest free COM
// number) for as long as it is present; past COM99 a reader has its path and no number.
#pragma once

#include "U_VCPMonitor.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct udev;
struct udev_device;
struct udev_monitor;

namespace kardiv {

class TLinuxVCPMonitor : public TVCP_Monitor {
public:
    // virtualFolder: where announced readers appear ("" for none); useUdev: watch real devices.
    TLinuxVCPMonitor(std::string virtualFolder, bool useUdev);
    ~TLinuxVCPMonitor() override;

    void SetActive(bool value) override;
    int EventHandle() const override { return epollFd; }
    void ProcessEvents() override;
    bool WaitForEvents(int timeoutMs) override;

    PortAccess PortProblem(int com) const override;

private:
    struct TFound {
        T_Attributes attributes;
        std::string tty;
        std::string product;
        long owner = 0; // announcer of a virtual reader
    };

    bool Register();
    void ScanUdev();
    void ScanVirtual();
    void ReadUdev();
    void ReadInotify();
    void OwnerEnded(int pidfd);
    void FoundUdevDevice(udev_device* tty);
    void FoundVirtual(const std::string& name);
    void Arrived(const std::string& key, TFound found);
    void ArrivedAgain(const std::string& key);
    void Left(const std::string& key);
    int WatchedIndex(std::uint16_t vid, std::uint16_t pid) const;
    void WatchOwner(long owner);
    void AddToEpoll(int fd);

    std::string virtualFolder;
    bool useUdev;
    bool registered = false;
    int epollFd = -1;
    int inotifyFd = -1;
    udev* udevContext = nullptr;
    udev_monitor* udevMonitor = nullptr;
    std::map<std::string, TFound> present; // by syspath, or "virtual:" and the descriptor's name
    std::map<int, long> ownerFds;          // process handle -> announcer
};

} // namespace kardiv
