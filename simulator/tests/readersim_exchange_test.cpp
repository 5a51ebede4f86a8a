// The serial library against kardiv-readersim: the exchanges the configurator runs, and the
// simulator's fault switches as the configurator sees them.
#include "sim_process.h"
#include "swipe_formatter.h"
#include "u_serialst.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

// The helpers and each SimProcess here share this number. The process maps its pty to it when
// built and clears the mapping when destroyed, so only one simulator may live at a time.
constexpr int Port = 21;
using Bytes = std::vector<std::uint8_t>;

bool Open() {
    return Open_Comm(Port, 9600, 8, 0, 2, 0, 5, 25);
}

// Only the same byte coming back counts as an answer; silence, an error or a different byte gives
// false.
bool Knock() {
    send_data_rs(Port, 0x45);
    std::uint8_t b = 0;
    return Wait_Data_Rs(Port, &b, 1, 100) >= 1 && b == 0x45;
}

void Command(std::uint8_t command) {
    const std::uint8_t bytes[2] = {0x1C, command};
    send_buffer_rs(Port, bytes, 2);
}

// Returns just the bytes that came: an error or silence gives an empty image, a time-out partway a
// short one, so callers can check the size.
Bytes ReadBack(int tries = 500) {
    Command(0x60);
    Wait_ms(100);
    Bytes image(60);
    const int n = Wait_Data_Rs(Port, image.data(), 60, tries);
    image.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return image;
}

bool Program(const ConfigBuffer& block) {
    Command(0x50);
    send_buffer_rs(Port, block.data(), 60);
    std::uint8_t b = 0;
    return Wait_Data_Rs(Port, &b, 1, 100) >= 1 && b == 0x06;
}

ConfigBuffer HidBlock() {
    ConfigBuffer block = FactoryBlock();
    // Changing the option byte makes the factory CRC stale, so it is stored again below; otherwise
    // Program would get no ack.
    block[TConfigBlock::InterfaceOptions] = ReaderHidBit;
    StoreBlockCrc(block);
    return block;
}

Bytes Image(const ConfigBuffer& block) {
    return Bytes(block.begin(), block.begin() + 60);
}

// The copy comes before the size test, so the image must fit in a ConfigBuffer. A short image is
// padded with 0xFF and then refused for its size.
bool CrcMatches(const Bytes& image) {
    ConfigBuffer copy;
    copy.fill(0xFF);
    std::copy(image.begin(), image.end(), copy.begin());
    return image.size() == 60 && BlockCrcMatches(copy);
}

TEST(ReaderSim, KnockProgramReadBackAndClose) {
    testing::SimProcess sim(Port, {});
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Knock());
    const Bytes factory = ReadBack();
    EXPECT_TRUE(CrcMatches(factory));
    EXPECT_EQ(factory, Image(FactoryBlock()));

    EXPECT_TRUE(Knock());
    EXPECT_TRUE(Program(HidBlock()));
    Command(0x77);
    EXPECT_TRUE(Knock());
    // The programmed block outlasts both command 0x77 and the knock that follows it.
    EXPECT_EQ(ReadBack(), Image(HidBlock()));
    EXPECT_TRUE(sim.WaitFor("closed"));
}

TEST(ReaderSim, FaultsAsTheConfiguratorSeesThem) {
    {
        // Each scope ends its simulator, and with it the port mapping, before the next one takes
        // the same port.
        testing::SimProcess sim(Port, {"--no-echo"});
        ASSERT_TRUE(Open());
        EXPECT_FALSE(Knock());
    }
    {
        testing::SimProcess sim(Port, {"--echo-on-attempt", "3"});
        ASSERT_TRUE(Open());
        EXPECT_FALSE(Knock());
        EXPECT_FALSE(Knock());
        EXPECT_TRUE(Knock());
    }
    {
        testing::SimProcess sim(Port, {"--no-ack"});
        ASSERT_TRUE(Open());
        EXPECT_FALSE(Program(HidBlock()));
    }
    {
        testing::SimProcess sim(Port, {"--short-reply", "59"});
        ASSERT_TRUE(Open());
        EXPECT_EQ(ReadBack().size(), 59u);
    }
    {
        testing::SimProcess sim(Port, {"--wrong-crc"});
        ASSERT_TRUE(Open());
        const Bytes image = ReadBack();
        // With all 60 bytes present, CrcMatches can only fail on the CRC, not on the length.
        EXPECT_EQ(image.size(), 60u);
        EXPECT_FALSE(CrcMatches(image));
    }
}

TEST(ReaderSim, BlockWithABadCrcGetsNoAck) {
    testing::SimProcess sim(Port, {});
    ASSERT_TRUE(Open());
    ConfigBuffer bad = HidBlock();
    // The CRC starts at byte 58, behind the bytes it covers, so this flip spoils the checksum and
    // leaves the settings alone.
    bad[58] ^= 0xFF;
    EXPECT_FALSE(Program(bad));
    // A valid image afterwards shows that the refused block did not replace the stored one.
    EXPECT_TRUE(CrcMatches(ReadBack()));
}

TEST(ReaderSim, SlowReaderMissesTheReadBackTimeOut) {
    testing::SimProcess sim(Port, {"--slow", "15"});
    ASSERT_TRUE(Open());
    const Bytes image = ReadBack(300);
    // A time-out hands back what has arrived so far, hence a count between 1 and 59.
    EXPECT_GT(image.size(), 0u);
    EXPECT_LT(image.size(), 60u);
}

TEST(ReaderSim, HangUpMakesThePortGone) {
    testing::SimProcess sim(Port, {"--hangup-after", "1"});
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Knock());
    EXPECT_FALSE(Knock());
    EXPECT_TRUE(sim.WaitFor("hung up"));
    std::uint8_t buffer[4];
    EXPECT_EQ(Get_Data_Rs(Port, buffer, 4), -1);
    // The queue reads as empty on a gone port too; only the -1 above tells it from a quiet one.
    EXPECT_EQ(In_Queue(Port), 0);
}

TEST(ReaderSim, SwipesArriveAsSerialBytes) {
    testing::SimProcess sim(Port, {"--track1", "B42", "--track2", "42", "--track3", ""});
    ASSERT_TRUE(Open());
    Bytes bytes(64);
    sim.WriteLine("swipe A1 - C3");
    const int n = Wait_Data_Rs(Port, bytes.data(), 8, 1000);
    // The "-" stands for an empty track, which sends nothing, not even sentinels: "%A1?" is
    // followed directly by track 3's ";C3?", 8 bytes in all.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::max(n, 0)), "%A1?;C3?");
    // The signal swipes the card from the command line, not the one last typed on stdin.
    sim.Signal(SIGUSR1);
    const int m = Wait_Data_Rs(Port, bytes.data(), 9, 1000);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::max(m, 0)), "%B42?;42?");
}

TEST(ReaderSim, ScheduledSwipe) {
    testing::SimProcess sim(Port,
                            {"--swipe", "100", "--track1", "", "--track2", "9", "--track3", ""});
    ASSERT_TRUE(Open());
    Bytes bytes(8);
    EXPECT_EQ(Wait_Data_Rs(Port, bytes.data(), 3, 2000), 3);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), ";9?");
}

TEST(ReaderSim, LinkFollowsThePty) {
    const std::string link = ::testing::TempDir() + "kardiv-readersim-link";
    {
        testing::SimProcess sim(Port, {"--link", link});
        char target[256] = {};
        // readlink adds no NUL; the zeroed array and the byte held back end the string.
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), sim.path);
        SetPortPath(Port, link);
        ASSERT_TRUE(Open());
        EXPECT_TRUE(Knock());
    }
    EXPECT_NE(access(link.c_str(), F_OK), 0); // removed on exit
}

} // namespace
} // namespace kardiv
