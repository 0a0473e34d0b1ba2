#include "engine/convert/conv_files.h"

#include <cstring>
#include <vector>

#include "engine/paths/path_rules.h"
#include "engine/settings/app_files.h"
#include "platform/db/side_files.h"
#include "platform/sys/file_identity.h"
#include "platform/sys/file_system.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

std::optional<ConvSameFiles> FindSameConvFiles(ConvFormat format, const std::string& source, const std::string& target,
                                               const std::string& log)
{
    struct File {
        ConvFileRole role;
        std::optional<sys::FileIdentity> id;
    };
    std::vector<File> files = {{ConvFileRole::Source, sys::fileIdentity(source)},
                               {ConvFileRole::Target, sys::fileIdentity(target)}};
    if (ConvWritesLog(format, log))
        files.push_back({ConvFileRole::Log, sys::fileIdentity(log)});
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j)
            if (files[i].id && files[j].id && files[i].id->sameFileAs(*files[j].id))
                return ConvSameFiles{files[i].role, files[j].role};
    return std::nullopt;
}

bool ConvLogNotRegular(ConvFormat format, const std::string& log)
{
    return ConvWritesLog(format, log) && text::resolveFile(log).kind == text::FileKind::NotRegular;
}

bool ConvWritesLog(ConvFormat format, const std::string& log)
{
    return !ConvFormatRulesOf(format).pairs && !log.empty();
}

int ConvLogRefusal(ConvFormat format, const std::string& log)
{
    return ConvWritesLog(format, log) ? sys::writeRefusal(log) : 0;
}

ConvFileCheck CheckConvFiles(std::string& source, std::string& target, ConvFormat format, const std::string& logPath,
                             UserPrompt& prompt, const TargetPathRules& targetRules)
{
    ConvFileCheck refused;
    source = text::trimSpaces(source);
    if (source.empty()) {
        prompt.ask(ConvSourceNotChosenMessage());
        return refused;
    }
    const sys::PathStatus src = sys::pathStatus(source);
    switch (src.kind) {
    case sys::PathKind::Missing:
    case sys::PathKind::Folder:
        prompt.ask(ConvSourceMissingMessage());
        return refused;
    case sys::PathKind::Other:
        prompt.ask(ConvSourceNotRegularMessage(source));
        return refused;
    case sys::PathKind::Error:
        prompt.ask(ConvPathTestFailedMessage(source, std::strerror(src.error)));
        return refused;
    case sys::PathKind::File:
        break;
    }

    if (!targetRules(target, prompt))
        return refused;
    // A database the registration of dictionaries would refuse is of no use: neither made nor
    // appended to.
    if (const std::optional<LexiconPathRefusal> refusal = LexiconPathRefusalOf(target)) {
        prompt.ask(paths::UnregistrablePathNotice(paths::PathCaller::Target, *refusal));
        return refused;
    }
    if (paths::RefuseTooLongDatabaseName(paths::FileWords(paths::PathCaller::Target), target, prompt))
        return refused;
    if (ConvWritesLog(format, logPath) && paths::RefuseTooLongName(kConvLogWords, logPath, prompt))
        return refused;

    // Before anything is written: the run empties its log and writes its target, so neither
    // may be the source nor each other.
    if (const std::optional<ConvSameFiles> same = FindSameConvFiles(format, source, target, logPath)) {
        auto pathOf = [&](ConvFileRole role) {
            return role == ConvFileRole::Source ? source : role == ConvFileRole::Target ? target : logPath;
        };
        prompt.ask(ConvSameFileMessage(same->first, pathOf(same->first), same->second, pathOf(same->second)));
        return refused;
    }
    if (ConvLogNotRegular(format, logPath)) {
        prompt.ask(ConvLogNotRegularMessage(logPath));
        return refused;
    }
    if (const int why = ConvLogRefusal(format, logPath)) {
        prompt.ask(ConvLogNotWritableMessage(logPath, text::errorText(why)));
        return refused;
    }

    // Rule 8 of the database path rules: a file there is appended to, nothing there is
    // made by the run (exclusively: a folder, a device or a link that leads nowhere is no
    // place for it); a file system that cannot tell refuses the path with the rules' own box.
    bool create = false;
    const sys::FileProbe dst = sys::probeFile(target);
    if (dst.state == sys::FileState::Error) {
        prompt.ask(paths::ExistenceUnknownNotice(paths::PathCaller::Target, target));
        return refused;
    }
    if (dst.state == sys::FileState::NoFile) {
        if (const int why = sys::newFileRefusal(target)) {
            prompt.ask(ConvTargetCreateFailedMessage(target, text::errorText(why)));
            return refused;
        }
        // A log or journal of another database beside the name would be deleted by SQLite
        // when the run makes the target (or written through, when it is no file).
        if (const std::optional<db::ForeignSideFile> foreign = db::ForeignSideFileOf(target, false)) {
            prompt.ask(ConvTargetCreateFailedMessage(target, db::ForeignSideFileText("", *foreign)));
            return refused;
        }
        create = true;
    } else if (prompt.ask(ConvAppendPrompt(target)) != notice::Yes) {
        return refused;
    }

    const std::string ext = upperAscii(GetFileExtension(source));
    if (format == ConvFormat::PDICText && ext == "DIC" &&
        prompt.ask(ConvPDICExtensionPrompt(GetFileBaseName(source, 2))) != notice::Yes)
        return refused;
    if (format == ConvFormat::MSGlossary && ext != "CSV" &&
        prompt.ask(ConvMSGlossaryExtensionPrompt(GetFileBaseName(source, 2), ext)) != notice::Yes)
        return refused;
    return {-1, source, target, false, create};
}

}  // namespace wm
