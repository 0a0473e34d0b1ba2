/*
 * Thin wrappers show the engine's prebuilt notices through ShowNotice. One extra hook routes
 * exceptions that escape event handlers to the unexpected-error box.
 */
#include "main_window/message_boxes.h"

#include "main_window/notice_box.h"
#include "platform/ui/guard.h"

namespace wm {

void UnexpectedErrorMessage(const ErrInfo& e)
{
    ShowNotice(UnexpectedErrorNotice(e));
}

void DictionaryDatabaseMissingMessage()
{
    ShowNotice(DictionaryDatabaseMissingNotice());
}

void DictionaryNotSetMessage()
{
    ShowNotice(DictionaryNotSetNotice());
}

void InstallEscapedErrorReporter()
{
    ui::setEscapedErrorReporter([](const std::exception& e) { UnexpectedErrorMessage(errorInfo(e)); });
}

void ReportDictionaryError(const std::exception& e)
{
    ShowNotice(DictionaryErrorNotice(e));
}

}  // namespace wm
