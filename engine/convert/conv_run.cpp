#include "engine/convert/conv_run.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/convert/conv_messages.h"
#include "engine/convert/conv_output.h"
#include "engine/errors.h"
#include "platform/sys/file_identity.h"
#include "platform/text/cp932.h"

namespace wm {

int ConvStopFlag = 1;

namespace {

bool g_running = false;

// Marks the run as under way until it ends; every way out leaves ConvStopFlag at 1.
class RunningGuard {
public:
    RunningGuard() { g_running = true; }
    ~RunningGuard()
    {
        g_running = false;
        ConvStopFlag = 1;
    }
    void release() { g_running = false; }
};

class Run {
public:
    Run(const ConvFormatRules& rules, ConversionHost& host, const ConversionOptions& options)
        : rules_(rules), host_(host), options_(options), formatName_(ConvFormatName(rules.format))
    {
    }
    ConvSummary run();

private:
    bool readLine(std::string& raw);
    void lineLoop(ConvTarget& target);
    void pairLoop(ConvTarget& target);
    [[noreturn]] void sourceChanged() const;
    [[noreturn]] void sourceChanged(const std::string& how) const;
    void checkSourceUnchanged() const;
    void updatePercent();
    Notice errorMessage(const std::exception& e) const;
    void reportError(const std::exception& e);
    ConvSummary summary(ConvOutcome outcome) const
    {
        return {outcome, currentRecNo_, badRecCount_, stored_, failed_, lineEnds_.counts, reading_};
    }
    std::optional<ConvReading> chooseReading();

    const ConvFormatRules& rules_;
    ConversionHost& host_;
    const ConversionOptions& options_;
    const std::string formatName_;
    std::string sourcePath_;
    std::optional<sys::FileStamp> sourceStamp_;  // the source as the count found it
    ConvSourceLineEnds lineEnds_;                // what the count found of the source's line ends
    ConvReading reading_ = ConvReading::Every;   // the reading the run reads by
    ConvSourceLines reader_;
    ConvErrLog log_;
    std::int64_t sourceRecCount_ = 0;
    std::int64_t progressStep_ = 0;
    std::int64_t currentRecNo_ = 0;
    std::int64_t badRecCount_ = 0;
    std::int64_t linesTaken_ = 0;  // lines read from the file, header lines included
    std::int64_t stored_ = 0;
    bool badRecFound_ = false;
    bool badRecWarned_ = false;
    bool failed_ = false;
};

// The source is not what the count read (another program wrote it meanwhile): `how` says
// what differs.
void Run::sourceChanged(const std::string& how) const
{
    throw AppError(kErrConvSourceChanged, "変換元ファイル '" + sourcePath_ + "' は変換中に変更されました (" + how + ")。");
}

// The source no longer holds the lines its count found.
void Run::sourceChanged() const
{
    const std::string counted = FormatConvCount(sourceRecCount_);
    sourceChanged("確認時の行数 " + counted +
                  (linesTaken_ > sourceRecCount_ ? " を超える行があります"
                                                 : "、読み込めた行数 " + FormatConvCount(linesTaken_)));
}

// At the end of the source: a file rewritten in place with as many lines, put in its place or
// only touched is no longer the file counted, although its lines came out right. Its identity,
// size and times are those the count began with, or the run ends as for a changed count.
void Run::checkSourceUnchanged() const
{
    if (!sourceStamp_)
        return;  // nothing to compare with: the count could not look at the file either
    const std::optional<sys::FileStamp> now = sys::fileStamp(sourcePath_);
    if (!now) {
        const int why = errno;
        sourceChanged(std::string("ファイルの状態を取得できません: ") + std::strerror(why));
    }
    const sys::FileStamp& was = *sourceStamp_;
    if (now->device != was.device || now->inode != was.inode)
        sourceChanged("確認時とは別のファイルに置き換えられています");
    if (now->size != was.size)
        sourceChanged("確認時のサイズ " + FormatConvCount(was.size) + " バイト、終了時のサイズ " +
                      FormatConvCount(now->size) + " バイト");
    if (now->modifiedNs != was.modifiedNs)
        sourceChanged("確認時から更新日時が変わっています");
    if (now->changedNs != was.changedNs)
        sourceChanged("確認時から状態変更日時が変わっています");
}

// The next line of the source; false at its end. A read error, a line longer than the run
// takes, and a source whose lines are not those counted are run-time errors, never the end
// of the file: a line past the count is not taken.
bool Run::readLine(std::string& raw)
{
    if (reader_.next(raw)) {
        if (++linesTaken_ > sourceRecCount_)
            sourceChanged();
        return true;
    }
    if (reader_.failed())
        throw AppError(kErrConvReadError,
                       "変換元ファイル '" + sourcePath_ + "' を読み込めません: " + std::strerror(reader_.error()));
    if (reader_.tooLong())
        throw AppError(kErrConvOverflow, "変換元ファイルの " + FormatConvCount(linesTaken_ + 1) +
                                             " 行目が長すぎます (1 行は " + FormatConvCount(kConvMaxLineBytes) +
                                             " バイトまで)。");
    if (linesTaken_ != sourceRecCount_)
        sourceChanged();
    checkSourceUnchanged();
    return false;
}

// How the counted source is read (conv_line_ends.h): a source whose text holds one class of
// line end by every line end; one of both classes by its main class where no line end of the
// other class may end a line, else as the options or the user say. The count is the count of
// the reading chosen.
// nullopt: the user stopped, or the options refuse the source.
std::optional<ConvReading> Run::chooseReading()
{
    const ConvLineEndCounts& counts = lineEnds_.counts;
    ConvReading reading = !counts.mixed() ? ConvReading::Every : ConvReading::Main;
    if (options_.lineEnds == ConvLineEnds::Cr) {
        reading = ConvReading::CrOrCrLf;
    } else if (counts.asks()) {
        ConvLineEnds choice = options_.lineEnds;
        if (choice == ConvLineEnds::Ask) {
            const int answer = host_.ask(MixedLineEndsPrompt(sourcePath_, counts));
            choice = answer == notice::Yes ? ConvLineEnds::All : answer == notice::No ? ConvLineEnds::Main : ConvLineEnds::Refuse;
        }
        if (choice == ConvLineEnds::Refuse)
            return std::nullopt;
        reading = choice == ConvLineEnds::All ? ConvReading::MayEnd : ConvReading::Main;
    }
    sourceRecCount_ = static_cast<std::int64_t>(counts.lines(reading));
    return reading;
}

// The message of a run-time error: a failed write names the file written, any other sends
// the user to the source.
Notice Run::errorMessage(const std::exception& e) const
{
    const ErrInfo info = errorInfo(e);
    if (const auto* out = dynamic_cast<const ConvOutputError*>(&e))
        return ConversionWriteErrorMessage(out->file() == ConvOutputFile::Log, out->path(), info);
    if (rules_.pairs && info.number == kErrConvPastEnd)
        return PDICFormatErrorMessage();
    return ConversionErrorMessage(info);
}

// The error check of one step: the message, and a stop.
void Run::reportError(const std::exception& e)
{
    failed_ = true;
    host_.ask(errorMessage(e));
    ConvStopFlag = 1;
}

void Run::updatePercent()
{
    if (progressStep_ == 0 || currentRecNo_ % progressStep_ != 0)
        return;
    const double percent = static_cast<double>(currentRecNo_) / static_cast<double>(sourceRecCount_) * 100.0;
    host_.setPercent(std::to_string(static_cast<long long>(percent)) + "%");
}

void Run::lineLoop(ConvTarget& target)
{
    std::string raw;
    ConvEntry entry;
    ConvRow row;
    while (ConvStopFlag == 0) {
        bool ended = false;
        try {
            if (!readLine(raw)) {
                ended = true;
            } else {
                ++currentRecNo_;
                host_.setProgress(currentRecNo_);
                const std::string_view line = ConvLineForParse(rules_, raw);
                entry.clear();
                if (rules_.parseLine(text::fromCp932(line), entry)) {
                    MakeConvRow(entry, row);
                    target.store(row);
                } else {
                    badRecFound_ = true;
                    log_.write(line);
                    ++badRecCount_;
                    if (!badRecWarned_ && badRecCount_ > 100) {
                        if (host_.ask(BadRecordsPrompt(formatName_)) == notice::OK)
                            badRecWarned_ = true;
                        else
                            ConvStopFlag = 1;
                    }
                }
                updatePercent();
            }
        } catch (const std::exception& e) {
            reportError(e);
        }
        if (ended)
            break;
        host_.yield();
    }
}

void Run::pairLoop(ConvTarget& target)
{
    std::string raw;
    std::string lastHeadword;
    ConvEntry entry;
    ConvRow row;
    while (ConvStopFlag == 0) {
        bool ended = false;
        try {
            if (!readLine(raw)) {
                ended = true;
            } else {
                // A blank headword line stands for the headword of the pair before.
                const std::string headword = text::fromCp932(raw);
                const std::string_view trimmed = TrimHeadword(headword);
                if (!trimmed.empty())
                    lastHeadword.assign(trimmed);
                ++currentRecNo_;
                host_.setProgress(currentRecNo_);
                if (!readLine(raw))
                    throw AppError(kErrConvPastEnd, "ファイルの終わりを超えて入力しようとしました。");
                entry.clear();
                entry.headword = lastHeadword;
                entry.description = text::fromCp932(TrimSpaceBytes(raw));
                ++currentRecNo_;
                host_.setProgress(currentRecNo_);
                MakeConvRow(entry, row);
                target.store(row);
                updatePercent();
            }
        } catch (const std::exception& e) {
            reportError(e);
        }
        if (ended)
            break;
        host_.yield();
    }
}

ConvSummary Run::run()
{
    if (ConversionRunning() || ConvStopFlag == 0) {
        // A start while a run converts is a stop request.
        ConvStopFlag = 1;
        return summary(ConvOutcome::Busy);
    }
    if (!rules_.pairs && !rules_.parseLine)
        throw std::invalid_argument("the format '" + formatName_ + "' does not convert yet");
    RunningGuard running;
    const ConvFileCheck files = host_.checkFiles();
    if (files.result == 0)
        return summary(ConvOutcome::Refused);
    sourcePath_ = files.source;

    // The count, while the record-count dialog shows.
    ConvStopFlag = 0;
    host_.setState(ConvState::Counting);
    host_.showCountDialog(CountingDialogTexts(formatName_, rules_.countingLabel1));
    sourceStamp_ = sys::fileStamp(files.source);
    sourceRecCount_ = CountSourceRecords(files.source, rules_.format, host_, options_.openSource, &lineEnds_.counts.tally);
    // A source of both classes of line end is gone through once more, while the dialog still
    // shows, for its main class and the line ends of the other class that may end a line.
    if (sourceRecCount_ > 0 &&
        !FindLineEndsThatMayEndALine(files.source, rules_, host_, options_.openSource, lineEnds_))
        sourceRecCount_ = -1;
    host_.closeCountDialog(rules_.frontAfterCount);
    if (sourceRecCount_ == 0) {
        host_.ask(NoSourceDataMessage(files.source));
        ConvStopFlag = 1;
        host_.setState(ConvState::Idle);
        return summary(ConvOutcome::NoData);
    }
    // The reading of the line ends, before anything is made: where a line end of another kind
    // may end a line, it is asked about.
    if (sourceRecCount_ > 0) {
        const std::optional<ConvReading> chosen = chooseReading();
        if (!chosen) {
            ConvStopFlag = 1;
            host_.setState(ConvState::Idle);
            return summary(ConvOutcome::LineEndsDeclined);
        }
        reading_ = *chosen;
    }
    if (rules_.pairs && sourceRecCount_ > 0 && sourceRecCount_ % 2 != 0 &&
        host_.ask(OddLineCountPrompt(formatName_)) != notice::OK) {
        ConvStopFlag = 1;
        host_.setState(ConvState::Idle);
        return summary(ConvOutcome::OddCountDeclined);
    }
    if (sourceRecCount_ < 0) {
        ConvStopFlag = 1;
        host_.setState(ConvState::Idle);
        host_.ask(CountCancelledMessage());
        return summary(ConvOutcome::CountCancelled);
    }
    if (rules_.preparingDialog) {
        host_.showCountDialog(PreparingDialogTexts());
        host_.closeCountDialog(false);
    }

    // Preparing: the target (made now when it is missing), the source and the log. A failure
    // here is reported and the window returns to idle; the target has not changed, and one
    // this run made is removed again.
    host_.setState(ConvState::Preparing);
    progressStep_ = sourceRecCount_ / 100;
    host_.setProgressMax(sourceRecCount_);
    std::unique_ptr<ConvTarget> target;
    bool made = false;
    try {
        if (files.createTarget) {
            MakeConvTarget(files.target);
            made = true;
        }
        target = std::make_unique<ConvTarget>(files.target, files.targetCreated || made, options_.batchRows,
                                              options_.targetOpened);
        // By the reading the count's lines were taken under.
        if (!reader_.open(files.source, options_.openSource, reading_, lineEnds_))
            throwFileError(files.source, "ファイルを開けません");
        if (!rules_.pairs)
            log_.open(options_.logPath);
        target->prepareForLoad();
    } catch (const std::exception& e) {
        failed_ = true;
        host_.ask(errorMessage(e));
        target.reset();
        if (made)
            RemoveConvTarget(files.target);
        reader_.close();
        log_.close();
        ConvStopFlag = 1;
        host_.setState(ConvState::Idle);
        return summary(ConvOutcome::FailedBeforeLoop);
    }

    host_.setState(ConvState::Converting);
    try {
        std::string header;
        for (int i = 0; i < rules_.headerLines; ++i)
            if (!readLine(header))
                throw AppError(kErrConvPastEnd, "ファイルの終わりを超えて入力しようとしました。");
    } catch (const std::exception& e) {
        reportError(e);
    }
    if (rules_.pairs)
        pairLoop(*target);
    else
        lineLoop(*target);

    // The end: what was stored is committed and the index built again, whatever ended the
    // run; only then can the run be reported finished.
    try {
        target->finish();
    } catch (const std::exception& e) {
        reportError(e);
    }
    stored_ = target->committed();
    target.reset();
    reader_.close();
    log_.close();

    const bool stopped = ConvStopFlag != 0;
    if (stopped) {
        ConvStopFlag = 1;
        host_.setState(ConvState::Reporting);
        host_.ask(ConversionCancelledMessage(badRecFound_, badRecCount_, options_.logPath));
        host_.setPercent("0%");
    } else {
        host_.setPercent("100%");
        host_.setState(ConvState::Reporting);
        host_.ask(rules_.pairs ? PDICFinishedMessage()
                              : ConversionFinishedMessage(currentRecNo_, badRecCount_, badRecFound_, options_.logPath));
        host_.setPercent("0%");
    }
    host_.setProgress(0);
    ConvStopFlag = 1;
    host_.setState(ConvState::Idle);
    running.release();
    host_.closeWindow();
    return summary(stopped ? ConvOutcome::Stopped : ConvOutcome::Finished);
}

}  // namespace

bool ConversionRunning()
{
    return g_running;
}

ConvSummary RunConversion(const ConvFormatRules& rules, ConversionHost& host, const ConversionOptions& options)
{
    Run run(rules, host, options);
    return run.run();
}

}  // namespace wm
