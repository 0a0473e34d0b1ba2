// Small helpers shared by the control implementations.
#pragma once

#include <QString>
#include <QWidget>

#include <string>

#include "platform/ui/control.h"
#include "platform/ui/form.h"

namespace wm::ui::detail {

// The widget a control is placed on: its container's, or the form's client area.
inline QWidget* parentFor(Form* form, Control* container)
{
    if (container)
        return container->widget();
    return form ? form->client() : nullptr;
}

inline QString toQ(const std::string& s)
{
    return QString::fromStdString(s);
}

inline std::string toStd(const QString& s)
{
    return s.toStdString();
}

}  // namespace wm::ui::detail
