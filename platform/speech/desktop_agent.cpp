/*
 * Builds the desktop control's characters. Opening a character reads and checks its character
 * file, then reads and checks its PNG picture, and only then makes a DesktopCharacter from the
 * picture, the parsed definition and the speech program settings. The control also ties unloading
 * to the application's aboutToQuit signal, so characters go away when the event loop ends, and it
 * unloads them again in its destructor.
 */
#include "platform/speech/desktop_agent.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include "platform/speech/character_file.h"
#include "platform/speech/desktop_character.h"

namespace wm::speech {
namespace {

// Reads the character's picture: a PNG file of at most 64 KiB and 512 × 512 pixels. The size
// is checked from the PNG header before any pixel is decoded.
Status readPicture(const std::string& path, QImage& picture)
{
    std::string bytes, reason;
    if (!readCappedFile(path, kMaxPictureFileBytes, bytes, reason))
        return failure(kErrCharacterFile, "The character's picture \"" + path + "\" cannot be read: " + reason);
    // The image is decoded from the bytes already read under the cap, so the file is not opened a
    // second time.
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The format is fixed to PNG and not guessed from the content, so data in any other image
    // format is refused and not decoded.
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(4);  // MiB; 512 × 512 × 4 bytes is 1 MiB
    const QSize size = reader.size();
    // A missing, zero or negative size from the header counts as not a PNG.
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return failure(kErrCharacterFile, "The character's picture \"" + path + "\" is not a PNG picture.");
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return failure(kErrCharacterFile, "The character's picture \"" + path + "\" is larger than "
                                              + std::to_string(kMaxPictureSide) + " × " + std::to_string(kMaxPictureSide)
                                              + " pixels.");
    QImage image;
    // A decode that yields a different size than the header gave is refused as well.
    if (!reader.read(&image) || image.size() != size)
        return failure(kErrCharacterFile, "The character's picture \"" + path + "\" cannot be decoded.");
    // Every character ends up in one pixel format, whatever the PNG stored.
    picture = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return {};
}

}  // namespace

DesktopAgent::DesktopAgent(SpeechProgram program) : program_(std::move(program))
{
    // Without an application there is no quit hook. quitWatch_ is the connection's context, so
    // destroying it with this control drops the connection, and the lambda never runs on a
    // destroyed control.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        quitWatch_ = std::make_unique<QObject>();
        QObject::connect(app, &QCoreApplication::aboutToQuit, quitWatch_.get(), [this] { unloadAll(); });
    }
}

DesktopAgent::~DesktopAgent()
{
    unloadAll();
}

Status DesktopAgent::open(const std::string& id, const std::string& path, std::shared_ptr<LoadedCharacter>& out)
{
    CharacterDefinition def;
    std::string pictureFile;
    // The failure passes through unchanged, keeping its number and message.
    if (Status s = readCharacterFile(path, def, pictureFile); !s)
        return s;
    QImage picture;
    if (Status s = readPicture(pictureFile, picture); !s)
        return s;
    // out is set only after both checks pass.
    out = std::make_shared<DesktopCharacter>(id, picture, std::move(def), program_);
    return {};
}

}  // namespace wm::speech
