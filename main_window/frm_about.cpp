/*
 * Builds the about box and drives it: the constructor lays out the picture, the read-only version
 * text, the two information labels, the dividing line and the two buttons in twips, and wires
 * their events. Form_Load fills the version text and disables the main search window, which
 * Form_Unload enables again. The system information appears only after the user presses Command2.
 * The dividing line gets a white highlight that is drawn again on each activation and each mouse
 * move over the form.
 */
#include "main_window/frm_about.h"

#include "engine/settings/about_text.h"
#include "main_window/frm_find.h"
#include "main_window/window_helpers.h"
#include "platform/speech/shipped_characters.h"
#include "platform/sys/system_info.h"

namespace wm {

namespace {

ui::FormInstance<class frmAbout>& instance()
{
    static ui::FormInstance<class frmAbout> inst;
    return inst;
}

// The program's picture, drawn for Wordmoor: a dictionary on the moor.
const char* const kAboutPictureSvg = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 162 115">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1d3f6e"/>
      <stop offset="1" stop-color="#3f7cb5"/>
    </linearGradient>
  </defs>
  <rect width="162" height="115" fill="url(#sky)"/>
  <circle cx="136" cy="22" r="10" fill="#f3e6b3"/>
  <path d="M0 78 C30 68 60 74 90 70 C120 66 140 74 162 68 V115 H0 Z" fill="#5b7f3a"/>
  <path d="M0 94 C40 86 80 92 110 88 C135 85 150 90 162 88 V115 H0 Z" fill="#34511f"/>
  <g transform="translate(52 28)">
    <rect x="0" y="0" width="58" height="46" rx="3" fill="#f7f1e3" stroke="#c9b98f" stroke-width="2"/>
    <path d="M29 3 V43" stroke="#c9b98f" stroke-width="1.5"/>
    <path d="M6 11 H23 M6 18 H23 M6 25 H20 M35 11 H52 M35 18 H52 M35 25 H49" stroke="#8a7a55" stroke-width="2"/>
  </g>
  <text x="81" y="108" font-family="Noto Serif, serif" font-size="15" font-weight="bold" fill="#ffffff" text-anchor="middle">Wordmoor</text>
</svg>)SVG";

}  // namespace

frmAbout::frmAbout() : ui::Form("frmAbout"), Line1(addLine("Line1"))
{
    setCaption("Wordmoor のバージョン情報");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    // Wider and taller than a Windows box of 6510 × 3015 twips, so that the version text and
    // the four system lines (a processor's model name can be long) show whole in our fonts.
    setClientSize(8400, 3765);
    CenterForm(*this);

    // Image1 spans 120 to 2556; the text, the heading and the information label start at 2640,
    // just to its right, and end at 2640 + 5640 = 8280, which leaves the same 120-twip margin
    // inside the 8400-wide client area.
    Image1.move(120, 120, 2436, 1728);
    Image1.setPictureSvg(kAboutPictureSvg);
    Text1.move(2640, 120, 5640, 1080);
    Text1.setLocked(true);
    Label2.move(2640, 1260, 5640, 240);
    Label5.move(2640, 1500, 5640, 1200);
    Label5.setWordWrap(true);
    // The line runs from 120 to 8280 at 2760, below Label5 (1500 + 1200 = 2700) and above the
    // first button at 2880.
    Line1.x1 = 120;
    Line1.y1 = 2760;
    Line1.x2 = 8280;
    Line1.y2 = 2760;
    Line1.borderColor = ui::kButtonShadow;
    // Both buttons end at 6585 + 1695 = 8280, on the right margin; OK ends at 3300 + 345 = 3645,
    // 120 twips above the 3765 bottom.
    Command2.move(6585, 2880, 1695, 345);
    Command2.setCaption("システム情報(&S)");
    Command1.move(6585, 3300, 1695, 345);
    Command1.setCaption("OK");
    Command1.setDefault(true);

    // Text1 is locked, and its key handler also discards every key, so the version text cannot be
    // changed from the keyboard.
    Text1.KeyPress = [this](int& k) { Text1_KeyPress(k); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void frmAbout::Form_Load()
{
    Text1.setText(AboutVersionText(speech::shippedCharacterNames()));
    // Disabling the main window here pairs with enabling it in Form_Unload; if either call is
    // removed, the main window stays usable behind the box or stays disabled after it closes.
    frmFind().setEnabled(false);
    Text1.setBackColor(backColor());
    Label5.setBackColor(backColor());
}

void frmAbout::Form_Activate()
{
    drawEtchedHighlight();
}

void frmAbout::Form_MouseMove(int, int, float, float)
{
    drawEtchedHighlight();
}

void frmAbout::drawEtchedHighlight()
{
    // Same endpoints as Line1, shifted 20 twips down and drawn in white.
    line(Line1.x1, Line1.y1 + 20, Line1.x2, Line1.y2 + 20, 0xFFFFFF);
}

void frmAbout::Form_Unload(int&)
{
    frmFind().setEnabled(true);
}

void frmAbout::Command1_Click()
{
    unload();
}

void frmAbout::Command2_Click()
{
    // The figures are gathered only on this click; until then Label5 and Label2 keep what they
    // held before.
    LinuxSystemFigures figures;
    figures.osName = sys::osPrettyName();
    figures.kernelRelease = sys::kernelRelease();
    figures.processorModel = sys::processorModelName();
    const sys::MemoryStatus memory = sys::memoryStatus();
    figures.totalPhysicalBytes = memory.totalBytes;
    figures.memoryLoad = memory.loadPercent;
    Label5.setCaption(LinuxSystemInfoText(figures));
    Label2.setCaption(kAboutSystemHeading);
}

void frmAbout::Text1_KeyPress(int& keyAscii)
{
    // Setting the key to 0 drops it.
    keyAscii = 0;
}

class frmAbout& frmAbout()
{
    return instance().get();
}

}  // namespace wm
