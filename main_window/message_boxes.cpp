#include "main_window/message_boxes.h"

#include "main_window/notice_box.h"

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

void ReportDictionaryError(const std::exception& e)
{
    ShowNotice(DictionaryErrorNotice(e));
}

}  // namespace wm
