/*
 * Drives ReaderFirmware byte by byte with a made-up clock and checks its replies, its events and
 * the block it holds. Feed moves the shared clock forward, joins the reply bytes and remembers the
 * last event; Program and AnotherBlock build the input for programming. A plain knock after a
 * refused or broken-off command shows whether the reader went back to idle, since a byte still
 * taken as block data would get no echo.
 */
#include "reader_firmware.h"
#include "swipe_formatter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

class Firmware : public ::testing::Test {
protected:
    // Feeds bytes 1 ms apart from `at`; the reply bytes, in order.
    Bytes Feed(ReaderFirmware& reader, const Bytes& bytes, std::int64_t at = 0) {
        Bytes replies;
        for (std::uint8_t b : bytes) {
            // The clock only moves forward: from 5 with at = 0 the next byte comes at 6, and with
            // at = 200 at 201, then 202.
            const auto reply = reader.Receive(b, clock = std::max(clock, at) + 1);
            replies.insert(replies.end(), reply.bytes.begin(), reply.bytes.end());
            last = reply.event;
        }
        return replies;
    }
    static Bytes Program(const ConfigBuffer& block) {
        Bytes bytes{CommandPrefix, ProgramCommand};
        // Two command bytes and the 60 of the block make 62; anything the buffer holds beyond that
        // is not sent.
        bytes.insert(bytes.end(), block.begin(), block.begin() + ConfigBlockSize);
        return bytes;
    }
    static ConfigBuffer AnotherBlock() {
        ConfigBuffer block = FactoryBlock();
        block[TConfigBlock::TrackOptions] = 0x31;
        block[TConfigBlock::InterfaceOptions] = ReaderHidBit | SendBccBit;
        // The CRC has to be stored after the two edits, or the reader would refuse the block.
        StoreBlockCrc(block);
        return block;
    }

    std::int64_t clock = 0;
    std::string last;
};

TEST_F(Firmware, AnswersTheKnockAndReadsBackItsBlock) {
    ReaderFirmware reader(FactoryBlock(), {});
    EXPECT_THAT(Feed(reader, {KnockProbe}), ElementsAre(KnockProbe));
    const Bytes image = Feed(reader, {CommandPrefix, ReadBackCommand});
    ASSERT_EQ(image.size(), ConfigBlockSize);
    ConfigBuffer copy;
    copy.fill(0xFF);
    std::copy(image.begin(), image.end(), copy.begin());
    EXPECT_TRUE(BlockCrcMatches(copy));
    EXPECT_THAT(Feed(reader, {CommandPrefix, CloseCommand}), IsEmpty());
    EXPECT_EQ(last, "closed");
}

TEST_F(Firmware, ProgramKeepsAGoodBlockAndAcknowledgesIt) {
    ReaderFirmware reader(FactoryBlock(), {});
    EXPECT_THAT(Feed(reader, Program(AnotherBlock())), ElementsAre(Ack));
    EXPECT_EQ(reader.Block(), AnotherBlock());
    EXPECT_TRUE(reader.Hid());
}

TEST_F(Firmware, BlockWithABadCrcIsNeitherKeptNorAcknowledged) {
    ReaderFirmware reader(FactoryBlock(), {});
    ConfigBuffer bad = AnotherBlock();
    // Byte 59 is the last of the 60 and belongs to the CRC, so the settings themselves stay
    // intact.
    bad[59] ^= 1;
    EXPECT_THAT(Feed(reader, Program(bad)), IsEmpty());
    EXPECT_EQ(last, "block refused: bad CRC");
    EXPECT_EQ(reader.Block(), FactoryBlock());
    EXPECT_THAT(Feed(reader, {KnockProbe}), ElementsAre(KnockProbe)); // and listens again
}

TEST_F(Firmware, ProgramCutShortByTheCloseCommandOrAPauseIsDropped) {
    ReaderFirmware reader(FactoryBlock(), {});
    // The close command arrives where the block's first two bytes are expected and must still be
    // obeyed.
    EXPECT_THAT(Feed(reader, {CommandPrefix, ProgramCommand, CommandPrefix, CloseCommand}),
                IsEmpty());
    EXPECT_THAT(Feed(reader, {KnockProbe}), ElementsAre(KnockProbe));

    Bytes half = Program(AnotherBlock());
    // That leaves the two command bytes and 28 of the block's 60.
    half.resize(30);
    EXPECT_THAT(Feed(reader, half), IsEmpty());
    // 101 ms after the last byte is just past the 100 ms gap.
    EXPECT_EQ(reader.Tick(clock + BlockGapMs + 1).event, "program abandoned");
    EXPECT_THAT(Feed(reader, {KnockProbe}, clock + BlockGapMs + 2), ElementsAre(KnockProbe));
    EXPECT_EQ(reader.Block(), FactoryBlock());
}

TEST_F(Firmware, FaultSwitches) {
    {
        ReaderFirmware reader(FactoryBlock(), {.noEcho = true});
        EXPECT_THAT(Feed(reader, {KnockProbe, KnockProbe}), IsEmpty());
    }
    {
        ReaderFirmware reader(FactoryBlock(), {.noAck = true});
        EXPECT_THAT(Feed(reader, Program(AnotherBlock())), IsEmpty());
        EXPECT_EQ(reader.Block(), AnotherBlock());
    }
    {
        ReaderFirmware reader(FactoryBlock(), {.shortReply = 59});
        EXPECT_EQ(Feed(reader, {CommandPrefix, ReadBackCommand}).size(), 59u);
    }
    {
        ReaderFirmware reader(FactoryBlock(), {.wrongCrc = true});
        const Bytes image = Feed(reader, {CommandPrefix, ReadBackCommand});
        ConfigBuffer copy;
        copy.fill(0xFF);
        std::copy(image.begin(), image.end(), copy.begin());
        EXPECT_FALSE(BlockCrcMatches(copy));
    }
}

TEST_F(Firmware, EchoOnlyOnTheNthAttemptCountedFromTheLastClose) {
    // Knocks 1 and 2 stay silent, 3 is echoed and 4 is silent again. Close restarts the count, so
    // the next three knocks give one echo.
    ReaderFirmware reader(FactoryBlock(), {.echoOnlyOnAttempt = 3});
    EXPECT_THAT(Feed(reader, {KnockProbe, KnockProbe}), IsEmpty());
    EXPECT_THAT(Feed(reader, {KnockProbe}), ElementsAre(KnockProbe));
    EXPECT_THAT(Feed(reader, {KnockProbe}), IsEmpty());
    Feed(reader, {CommandPrefix, CloseCommand});
    EXPECT_THAT(Feed(reader, {KnockProbe, KnockProbe, KnockProbe}), ElementsAre(KnockProbe));
}

TEST_F(Firmware, HidReaderWatchingTheLightsNeedsTheirKnockForEachEcho) {
    ReaderFirmware reader(AnotherBlock(), {});
    reader.SetWatchesLights(true);
    EXPECT_TRUE(reader.WaitsForLights());
    EXPECT_THAT(Feed(reader, {KnockProbe}), IsEmpty());
    reader.LightsKnockSeen();
    EXPECT_THAT(Feed(reader, {KnockProbe}), ElementsAre(KnockProbe));
    // One lights knock pays for one echo, so the reader is waiting again.
    EXPECT_THAT(Feed(reader, {KnockProbe}), IsEmpty());

    ReaderFirmware vcp(FactoryBlock(), {});
    vcp.SetWatchesLights(true);
    EXPECT_THAT(Feed(vcp, {KnockProbe}), ElementsAre(KnockProbe));
}

TEST_F(Firmware, StrayBytesAndUnknownCommandsAreIgnored) {
    ReaderFirmware reader(FactoryBlock(), {});
    // After the unknown 0x99 the reader must be idle again: 0x50 without its prefix starts no
    // program, or the knock below would be lost as block data.
    EXPECT_THAT(Feed(reader, {0x00, 0x06, CommandPrefix, 0x99, 0x50}), IsEmpty());
    EXPECT_EQ(reader.Block(), FactoryBlock());
    EXPECT_THAT(Feed(reader, {KnockProbe}), ElementsAre(KnockProbe));
}

} // namespace
} // namespace kardiv
