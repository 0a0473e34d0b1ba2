/*
 * Tests the character file format and its loading. parseCharacterDefinition reads UTF-8 key=value
 * lines for picture, voice and rate and gives a reason when it refuses. readCappedFile reads only
 * regular files within a byte cap, and readCharacterFile joins the picture name to the file's
 * folder. DesktopAgent::load is then given hostile character files and pictures, each of which
 * must fail with kErrCharacterFile and register nothing, while a picture at the size cap and every
 * shipped character load. The helpers below build PNG files by hand, one of them with a header
 * that claims a huge size.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <filesystem>

#include "platform/speech/character_file.h"
#include "platform/speech/desktop_agent.h"
#include "platform/speech/shipped_characters.h"
#include "tests/platform_speech/speech_test_support.h"
#include "tests/support/temp_dir.h"

using namespace wm::speech;
using wm::speech::testing::ensureApplication;
using wm::speech::testing::writePicture;
using wm::testing::TempDir;
using wm::testing::writeBytes;
namespace st = wm::speech::testing;

namespace {

// A text that must parse, with the picture, voice and rate it should yield; rate is 0 where the
// text names none.
struct Good {
    std::string text;
    std::string picture;
    std::string voice;
    int rate;
};

// A text that must be refused, with the expected opening of its reason.
struct Bad {
    std::string text;
    std::string reason;  // the start of the reason given
};

}  // namespace

TEST(CharacterFileParse, AcceptsTheFormat)
{
    // The cases show that parsing accepts a leading mark, CRLF line ends, blank lines, spaces and
    // tabs around key and value, keys in any order, no final line end, and picture names with
    // non-ASCII text or spaces.
    const Good cases[] = {
        {"picture=Moss.png\n", "Moss.png", "", 0},
        {"picture=Moss.png", "Moss.png", "", 0},  // no line end at the end
        {"picture=Moss.png\nvoice=en-gb\nrate=160\n", "Moss.png", "en-gb", 160},
        {"rate=80\nvoice=en+f3\npicture=a.PNG\n", "a.PNG", "en+f3", 80},
        {"\xEF\xBB\xBFpicture=Moss.png\r\nvoice=en_x-1\r\nrate=450\r\n", "Moss.png", "en_x-1", 450},
        {"\n  picture = Moss.png \t\n\n\t\nvoice\t=\ten-us\n", "Moss.png", "en-us", 0},
        {"picture=モス.png\n", "モス.png", "", 0},
        {"picture=a b.png\n", "a b.png", "", 0},
    };
    for (const Good& c : cases) {
        CharacterDefinition d;
        std::string reason;
        ASSERT_TRUE(parseCharacterDefinition(c.text, d, reason)) << c.text << " → " << reason;
        EXPECT_EQ(d.picture, c.picture) << c.text;
        EXPECT_EQ(d.voice, c.voice) << c.text;
        EXPECT_EQ(d.rate, c.rate) << c.text;
    }
}

TEST(CharacterFileParse, RefusesEverythingElse)
{
    // Reasons are matched only by their opening. A fault on one line names that line, while faults
    // judged over the whole text, such as no picture, invalid UTF-8 or the size cap, carry no line
    // number. The picture of 252 a's plus .png is 256 bytes, one over the 255-byte limit, and
    // a.PNG in the good cases shows the extension is matched regardless of case.
    const Bad cases[] = {
        {"", "the file names no picture"},
        {"\n\n", "the file names no picture"},
        {"voice=en-us\nrate=160\n", "the file names no picture"},
        // The picture: a bare PNG name in the character's folder.
        {"picture=../secret.png\n", "line 1: the picture must be a bare file name"},
        {"picture=/etc/secret.png\n", "line 1: the picture must be a bare file name"},
        {"picture=sub/x.png\n", "line 1: the picture must be a bare file name"},
        {"picture=..\\x.png\n", "line 1: the picture must be a bare file name"},
        {"picture=.hidden.png\n", "line 1: the picture must be a bare file name"},
        {"picture=a..png\n", "line 1: the picture must be a bare file name"},
        {"picture=Moss.gif\n", "line 1: the picture must be a PNG file"},
        {"picture=png\n", "line 1: the picture must be a PNG file"},
        {"picture=\n", "line 1: the picture needs a file name"},
        {"picture=" + std::string(252, 'a') + ".png\n", "line 1: the picture needs a file name of 1 to 255 bytes"},
        // The voice: never an option, never anything a shell would read.
        {"picture=a.png\nvoice=-w/tmp/x\n", "line 2: the voice must be"},
        {"picture=a.png\nvoice=en us\n", "line 2: the voice must be"},
        {"picture=a.png\nvoice=en;rm\n", "line 2: the voice must be"},
        {"picture=a.png\nvoice=$(id)\n", "line 2: the voice must be"},
        {"picture=a.png\nvoice=../en\n", "line 2: the voice must be"},
        {"picture=a.png\nvoice=\n", "line 2: the voice must be"},
        {"picture=a.png\nvoice=" + std::string(65, 'e') + "\n", "line 2: the voice must be"},
        // The rate: words per minute within espeak-ng's range.
        {"picture=a.png\nrate=79\n", "line 2: the rate must be"},
        {"picture=a.png\nrate=451\n", "line 2: the rate must be"},
        {"picture=a.png\nrate=-100\n", "line 2: the rate must be"},
        {"picture=a.png\nrate=+160\n", "line 2: the rate must be"},
        {"picture=a.png\nrate=1e2\n", "line 2: the rate must be"},
        {"picture=a.png\nrate=fast\n", "line 2: the rate must be"},
        {"picture=a.png\nrate=99999999999999999999\n", "line 2: the rate must be"},
        {"picture=a.png\nrate=\n", "line 2: the rate must be"},
        // Lines and keys.
        {"picture=a.png\nname=Moss\n", "line 2: an unknown key \"name\""},
        {"Picture=a.png\n", "line 1: an unknown key \"Picture\""},
        {"=a.png\n", "line 1: an unknown key \"\""},
        {"picture=a.png\npicture=b.png\n", "line 2: a second picture"},
        {"picture=a.png\nvoice=en\nvoice=de\n", "line 3: a second voice"},
        {"picture=a.png\nrate=100\nrate=120\n", "line 3: a second rate"},
        {"picture=a.png\n# a comment\n", "line 2: not a key=value line"},
        {"picture a.png\n", "line 1: not a key=value line"},
        {"picture=a.png\rvoice=en\n", "line 1: a control character"},  // a lone CR ends no line
        {std::string("picture=a\0.png\n", 15), "line 1: a control character"},
        {"picture=a.png\n\x1b[31m\n", "line 2: a control character"},
        {"picture=a.png\nvoice=en\x7f\n", "line 2: a control character"},
        {"picture=a.png\n\xEF\xBB\xBFvoice=en\n", "line 2: an unknown key"},  // a mark inside the file
        // Not UTF-8.
        {"picture=\xff.png\n", "the file is not UTF-8 text"},
        {"picture=\xC0\xAF.png\n", "the file is not UTF-8 text"},        // overlong "/"
        {"picture=\xED\xA0\x80.png\n", "the file is not UTF-8 text"},    // a surrogate
        {"picture=\xF4\x90\x80\x80.png\n", "the file is not UTF-8 text"},  // above U+10FFFF
        {"picture=a.png\n\xE3\x81", "the file is not UTF-8 text"},         // cut short
        {"picture=\x83\x82\x83\x58.png\n", "the file is not UTF-8 text"},  // Shift-JIS
    };
    // d and reason are fresh for each case, so nothing left by an earlier case can affect the
    // check.
    for (const Bad& c : cases) {
        CharacterDefinition d;
        std::string reason;
        EXPECT_FALSE(parseCharacterDefinition(c.text, d, reason)) << c.text;
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << c.text;
    }
}

TEST(CharacterFileParse, SizeCap)
{
    // The cap is inclusive: text padded with newlines to exactly kMaxCharacterFileBytes parses,
    // while one more byte is refused with 65536 named in the reason.
    std::string text = "picture=a.png\n";
    text += std::string(kMaxCharacterFileBytes - text.size(), '\n');
    CharacterDefinition d;
    std::string reason;
    EXPECT_TRUE(parseCharacterDefinition(text, d, reason)) << reason;
    text += "\n";
    EXPECT_FALSE(parseCharacterDefinition(text, d, reason));
    EXPECT_EQ(reason, "the file is larger than 65536 bytes");
}

TEST(CharacterFileRead, OnlyRegularFilesWithinTheCap)
{
    TempDir dir;
    std::string bytes, reason;

    // A file exactly at the cap is read whole; with the cap at 99 the same file fails and leaves
    // bytes empty.
    writeBytes(dir.file("exact"), std::string(100, 'x'));
    ASSERT_TRUE(readCappedFile(dir.file("exact"), 100, bytes, reason)) << reason;
    EXPECT_EQ(bytes, std::string(100, 'x'));

    EXPECT_FALSE(readCappedFile(dir.file("exact"), 99, bytes, reason));
    EXPECT_EQ(reason, "larger than 99 bytes");
    EXPECT_EQ(bytes, "");

    EXPECT_FALSE(readCappedFile(dir.file("missing"), 100, bytes, reason));
    // For a missing file the reason is the system's message for the error.
    EXPECT_EQ(reason, "No such file or directory");

    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(readCappedFile(dir.file("folder"), 100, bytes, reason));
    EXPECT_EQ(reason, "not a regular file");

    // A pipe nobody writes to must not stall the reader, nor a device without end.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(readCappedFile(dir.file("pipe"), 100, bytes, reason));
    EXPECT_EQ(reason, "not a regular file");
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    EXPECT_FALSE(readCappedFile(dir.file("zero"), 100, bytes, reason));
    EXPECT_EQ(reason, "not a regular file");
}

TEST(CharacterFileRead, PicturePathIsInTheFilesFolder)
{
    TempDir dir;
    writeBytes(dir.file("Moss.acs"), "picture=Moss.png\nvoice=en-gb\n");
    CharacterDefinition d;
    std::string picture;
    // The picture comes back as a path in the character file's folder. A refusal comes back as a
    // Status whose description quotes the file and the parser's full reason.
    const Status s = readCharacterFile(dir.file("Moss.acs"), d, picture);
    ASSERT_TRUE(s.ok()) << s.description;
    EXPECT_EQ(picture, dir.file("Moss.png"));
    EXPECT_EQ(d.voice, "en-gb");

    writeBytes(dir.file("Bad.acs"), "picture=../Moss.png\n");
    const Status bad = readCharacterFile(dir.file("Bad.acs"), d, picture);
    EXPECT_EQ(bad.number, kErrCharacterFile);
    EXPECT_EQ(bad.description, "The character file \"" + dir.file("Bad.acs")
                                   + "\" is not valid: line 1: the picture must be a bare file name in the character's folder");
}

namespace {

// CRC-32 of PNG chunks, to write a header that libpng accepts.
std::uint32_t crc32(const std::string& bytes)
{
    // Bitwise CRC-32: 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so
    // the constant is XORed in only on those shifts, and the final result is inverted.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t v)
{
    // PNG stores lengths and sizes with the most significant byte first.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A small PNG whose header claims `side` × `side` pixels: decoding it would need gigabytes.
std::string pngClaiming(std::uint32_t side)
{
    // Width and height are both set to side and are followed by five fixed bytes; the IDAT data is
    // eight fixed bytes, so the file stays tiny however large the claim.
    const std::string ihdrData = bigEndian(side) + bigEndian(side) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string ihdr = "IHDR" + ihdrData;
    const std::string idat = std::string("IDAT") + std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    // Each chunk is its length, its type and its data, then a CRC over type and data. 13 and 8 are
    // the data lengths of IHDR and IDAT, and IEND has no data.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr)) + bigEndian(8) + idat
        + bigEndian(crc32(idat)) + bigEndian(0) + "IEND" + bigEndian(crc32("IEND"));
}

void writeNoisePicture(const std::string& path, int side)
{
    // Pixels come from a generator with a fixed seed, so the file is the same on every run and,
    // per the check in the test, larger than the picture byte cap.
    QImage img(side, side, QImage::Format_ARGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, rng.generate());
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG", 0));
}

}  // namespace

TEST(CharacterLoad, HostileFilesFailToLoad)
{
    ensureApplication();
    TempDir dir;
    writePicture(dir.file("ok.png"), 40, 60);
    writePicture(dir.file("wide.png"), 513, 10);
    writePicture(dir.file("tall.png"), 10, 513);
    writeNoisePicture(dir.file("heavy.png"), 200);  // over 64 KiB
    writeBytes(dir.file("bomb.png"), pngClaiming(60000));
    writeBytes(dir.file("text.png"), "picture=ok.png\n");
    writeBytes(dir.file("empty.png"), "");
    ASSERT_GT(std::filesystem::file_size(dir.file("heavy.png")), kMaxPictureFileBytes);
    ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.png"));
    // A file laid out like a real Agent character: its signature, then binary data.
    std::string binary("\xC3\xAB\xCD\xAB", 4);
    // Filler bytes follow the signature so the file reads as binary data, not text.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37) & 0xFF);

    // Each case fails at a different step. Some fail on the file itself: binary, over the cap, a
    // bad voice, or no picture. Others fail on the picture name, or on the picture: missing, over
    // 512 pixels on a side, over the byte cap, a header claiming 60000 square, not PNG data,
    // empty, a pipe or a folder.
    struct Case {
        std::string name;
        std::string bytes;  // the character file
    } cases[] = {
        {"binary", binary},
        {"oversize", "picture=ok.png\n" + std::string(kMaxCharacterFileBytes, '\n')},
        {"dotdot", "picture=../ok.png\n"},
        {"missing", "picture=nothere.png\n"},
        {"wide", "picture=wide.png\n"},
        {"tall", "picture=tall.png\n"},
        {"heavy", "picture=heavy.png\n"},
        {"bomb", "picture=bomb.png\n"},
        {"text", "picture=text.png\n"},
        {"empty", "picture=empty.png\n"},
        {"pipe", "picture=pipe.png\n"},
        {"folder", "picture=folder.png\n"},
        {"badvoice", "picture=ok.png\nvoice=-w\n"},
        {"nokeys", "voice=en\n"},
    };
    // One agent handles every case, so each failed load must also leave no character registered
    // under its name.
    DesktopAgent agent;
    agent.setConnected(true);
    for (const Case& c : cases) {
        const std::string file = dir.file(c.name + ".acs");
        writeBytes(file, c.bytes);
        const Status s = agent.load(c.name, file);
        EXPECT_EQ(s.number, kErrCharacterFile) << c.name << ": " << s.description;
        EXPECT_EQ(agent.character(c.name), nullptr) << c.name;
    }
    // And the same folder's good file loads, with its picture's size.
    writeBytes(dir.file("good.acs"), "picture=ok.png\n");
    ASSERT_TRUE(agent.load("good", dir.file("good.acs")).ok());
    EXPECT_EQ(agent.character("good")->width(), 40);
    EXPECT_EQ(agent.character("good")->height(), 60);
    // The edge of the picture cap still loads.
    writePicture(dir.file("edge.png"), 512, 512);
    writeBytes(dir.file("edge.acs"), "picture=edge.png\n");
    EXPECT_TRUE(agent.load("edge", dir.file("edge.acs")).ok());
}

TEST(ShippedCharacters, EveryOneLoadsAndTheNamesAreTheFiles)
{
    ensureApplication();
    std::vector<std::string> names;
    // The names are the stems of the .acs files in the shipped folder, sorted, and they must equal
    // shippedCharacterNames in that order. Each shipped file must then load with a picture of
    // positive width and height.
    for (const auto& e : std::filesystem::directory_iterator(st::shippedCharacterFolder()))
        if (e.path().extension() == ".acs")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, shippedCharacterNames());

    DesktopAgent agent;
    agent.setConnected(true);
    for (const std::string& name : shippedCharacterNames()) {
        const Status s = agent.load(name, st::shippedCharacterFolder() + "/" + name + ".acs");
        ASSERT_TRUE(s.ok()) << name << ": " << s.description;
        const auto c = agent.character(name);
        EXPECT_GT(c->width(), 0);
        EXPECT_GT(c->height(), 0);
    }
}
