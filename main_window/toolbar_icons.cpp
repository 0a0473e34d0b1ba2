/*
 * Turns a toolbar picture number into a small SVG document built from string pieces. svg wraps a
 * body in the shared 20 by 18 viewBox, label adds centred bold text, and a few constant shapes
 * serve more than one picture. ToolbarIconSvg switches on the enum's integer value, so the plain
 * button numbers 1 to 28 and the named Start and Stop values share one switch. Every case returns
 * a complete document, and any other number gets an empty picture, so a caller always has
 * something to show.
 */
#include "main_window/toolbar_icons.h"

namespace wm {

namespace {

// Every body below uses this 20 by 18 coordinate space, so its coordinates stay inside 0 to 20
// across and 0 to 18 down.
std::string svg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 18\">" + body + "</svg>";
}

// Centres text on x = 10, the middle of the 20-unit width, through text-anchor middle. The y value
// is the baseline, not the top: label("Ab", colour, 8, 12) sets 8-unit text whose baseline sits 12
// units down. The text goes into the markup as is, so a caller must not pass characters such as <
// or & that it wants shown literally.
std::string label(const std::string& text, const std::string& colour, int size = 9, int y = 13)
{
    return "<text x=\"10\" y=\"" + std::to_string(y) + "\" font-family=\"Noto Sans CJK JP, sans-serif\" font-size=\"" +
           std::to_string(size) + "\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"" + colour + "\">" + text +
           "</text>";
}

// The single arrows each serve two button numbers (right for 17 and 20, left for 18 and 19). The
// double arrows serve the list paging buttons 14 and 15.
const std::string kArrowLeft = "<path d=\"M13 3 L6 9 L13 15 Z\" fill=\"#2a6fb0\"/>";
const std::string kArrowRight = "<path d=\"M7 3 L14 9 L7 15 Z\" fill=\"#2a6fb0\"/>";
const std::string kDoubleLeft = "<path d=\"M10 3 L4 9 L10 15 Z M16 3 L10 9 L16 15 Z\" fill=\"#3a8a3a\"/>";
const std::string kDoubleRight = "<path d=\"M4 3 L10 9 L4 15 Z M10 3 L16 9 L10 15 Z\" fill=\"#3a8a3a\"/>";
// The magnifier is shown alone for button 13 and on the Start button's framed background.
const std::string kMagnifier =
    "<circle cx=\"8\" cy=\"7.5\" r=\"4.5\" fill=\"#e8f2fb\" stroke=\"#2a5d8f\" stroke-width=\"1.8\"/>"
    "<path d=\"M11.3 10.8 L16 15.5\" stroke=\"#6b4b2a\" stroke-width=\"2.4\" stroke-linecap=\"round\"/>";
// The speaker is shown alone for button 10 and inside a grey framed box for button 28.
const std::string kSpeaker =
    "<path d=\"M3 7 H6 L10 3.5 V14.5 L6 11 H3 Z\" fill=\"#4a4a4a\"/>"
    "<path d=\"M12.5 6.2 Q14.3 9 12.5 11.8 M14.6 4.5 Q17.6 9 14.6 13.5\" stroke=\"#2a6fb0\" stroke-width=\"1.4\" "
    "fill=\"none\" stroke-linecap=\"round\"/>";

}  // namespace

// Casting the enum to int lets the case labels be plain button numbers. An int cast to ToolbarIcon
// keeps its value, so static_cast<ToolbarIcon>(9) reaches case 9 even though the enum names no
// such member.
std::string ToolbarIconSvg(ToolbarIcon icon)
{
    switch (static_cast<int>(icon)) {
    case 1:  // incremental: text with a caret
        return svg("<rect x=\"2\" y=\"3\" width=\"16\" height=\"12\" rx=\"1.5\" fill=\"#ffffff\" stroke=\"#2a5d8f\"/>" +
                   label("Ab", "#1d4f86", 8, 12) + "<path d=\"M15 5 V13\" stroke=\"#c0392b\" stroke-width=\"1.4\"/>");
    // The asterisk is a raw text element at x 17 (or 3 in the later cases) rather than a label
    // call, because label always centres on x 10. These elements name no font family, so the
    // renderer's default font applies to them.
    case 2:  // prefix
        return svg(label("ab", "#1d4f86", 8, 12) + "<text x=\"17\" y=\"12\" font-size=\"8\" font-weight=\"bold\" "
                                                   "text-anchor=\"middle\" fill=\"#c0392b\">*</text>");
    // Asterisks on both sides of the centred letters, at x 3 and x 17, mark a match in the middle.
    case 3:  // middle
        return svg("<text x=\"3\" y=\"12\" font-size=\"8\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#c0392b\">*</text>" +
                   label("ab", "#1d4f86", 8, 12) +
                   "<text x=\"17\" y=\"12\" font-size=\"8\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#c0392b\">*</text>");
    case 4:  // suffix
        return svg("<text x=\"3\" y=\"12\" font-size=\"8\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#c0392b\">*</text>" +
                   label("ab", "#1d4f86", 8, 12));
    case 5:  // wildcard
        // Shows the same ?* text as case 8, but at size 10 with baseline 14. Case 8 uses size 9
        // higher up (baseline 11) to leave room for the arrow beneath.
        return svg(label("?*", "#8e44ad", 10, 14));
    case 6:  // text in translation
        return svg("<rect x=\"2.5\" y=\"1.5\" width=\"15\" height=\"15\" rx=\"2\" fill=\"#fdf3e1\" stroke=\"#b9770e\"/>" +
                   label("訳", "#7e5109", 10, 13));
    case 7:  // text in example
        return svg("<rect x=\"2.5\" y=\"1.5\" width=\"15\" height=\"15\" rx=\"2\" fill=\"#eaf6ea\" stroke=\"#2e7d32\"/>" +
                   label("例", "#1b5e20", 10, 13));
    case 8:  // wildcard builder
        // The line at y 15.5 and the arrowhead reaching y 18 end exactly at the viewBox's bottom
        // edge.
        return svg(label("?*", "#8e44ad", 9, 11) +
                   "<path d=\"M4 15.5 H16\" stroke=\"#8e44ad\" stroke-width=\"1.6\" stroke-linecap=\"round\"/>"
                   "<path d=\"M13 13 L16 15.5 L13 18\" stroke=\"#8e44ad\" stroke-width=\"1.2\" fill=\"none\"/>");
    case 9:  // word book
        return svg("<path d=\"M4 2.5 H14 A1.5 1.5 0 0 1 15.5 4 V16 H5.5 A1.5 1.5 0 0 1 4 14.5 Z\" fill=\"#c0392b\"/>"
                   "<path d=\"M5.5 13.5 H15.5\" stroke=\"#ffffff\" stroke-width=\"1\"/>"
                   "<path d=\"M7 5.5 H13 M7 8 H12\" stroke=\"#fbe3e0\" stroke-width=\"1\"/>");
    case 10:  // read aloud
        return svg(kSpeaker);
    case 11:  // copy
        return svg("<rect x=\"3\" y=\"2\" width=\"9\" height=\"11\" fill=\"#ffffff\" stroke=\"#555555\"/>"
                   "<rect x=\"8\" y=\"5\" width=\"9\" height=\"11\" fill=\"#ffffff\" stroke=\"#2a5d8f\"/>");
    case 12:  // paste into the search box
        return svg("<rect x=\"3.5\" y=\"3\" width=\"13\" height=\"13.5\" rx=\"1.5\" fill=\"#d9b37a\" stroke=\"#7a5a2a\"/>"
                   "<rect x=\"7\" y=\"1.5\" width=\"6\" height=\"3\" rx=\"1\" fill=\"#888888\"/>"
                   "<rect x=\"6\" y=\"6.5\" width=\"8\" height=\"8\" fill=\"#ffffff\"/>");
    case 13:  // find in the page
        return svg(kMagnifier);
    case 14:  // previous list page
        return svg(kDoubleLeft);
    case 15:  // next list page
        return svg(kDoubleRight);
    case 16:  // compound-search builder
        // Small size-7 text sits high (baseline 9), so the plus sign fits beneath it, spanning y
        // 11 to 17.
        return svg(label("ab", "#1d4f86", 7, 9) +
                   "<path d=\"M10 11 V17 M7 14 H13\" stroke=\"#c0392b\" stroke-width=\"2\" stroke-linecap=\"round\"/>");
    case 17:  // next result page
    case 20:  // next page in dictionary order
        // Two cases fall through to one return, so both buttons always show the identical arrow.
        return svg(kArrowRight);
    case 18:  // previous result page
    case 19:  // previous page in dictionary order
        return svg(kArrowLeft);
    case 21:  // the internet (never shown)
        return svg("<circle cx=\"10\" cy=\"9\" r=\"7\" fill=\"#dceefb\" stroke=\"#2a6fb0\"/>"
                   "<path d=\"M3 9 H17 M10 2 Q6 9 10 16 Q14 9 10 2\" stroke=\"#2a6fb0\" fill=\"none\"/>");
    case 22:  // back
        return svg("<circle cx=\"10\" cy=\"9\" r=\"7.5\" fill=\"#e3f0e3\" stroke=\"#2e7d32\"/>"
                   "<path d=\"M11.5 4.5 L6.5 9 L11.5 13.5 M7 9 H14.5\" stroke=\"#2e7d32\" stroke-width=\"2\" "
                   "fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    case 23:  // forward
        return svg("<circle cx=\"10\" cy=\"9\" r=\"7.5\" fill=\"#e3f0e3\" stroke=\"#2e7d32\"/>"
                   "<path d=\"M8.5 4.5 L13.5 9 L8.5 13.5 M13 9 H5.5\" stroke=\"#2e7d32\" stroke-width=\"2\" "
                   "fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    case 24:  // stop
        return svg("<circle cx=\"10\" cy=\"9\" r=\"7.5\" fill=\"#fdecea\" stroke=\"#c0392b\"/>"
                   "<path d=\"M7 6 L13 12 M13 6 L7 12\" stroke=\"#c0392b\" stroke-width=\"2\" "
                   "stroke-linecap=\"round\"/>");
    case 25:  // refresh
        return svg("<path d=\"M15 9 A5 5 0 1 1 12.5 4.7\" stroke=\"#2a6fb0\" stroke-width=\"2\" fill=\"none\"/>"
                   "<path d=\"M11 2 L15.5 4 L12 7.5 Z\" fill=\"#2a6fb0\"/>");
    case 26:  // home
        return svg("<path d=\"M3 9 L10 2.5 L17 9\" stroke=\"#7a4a1a\" stroke-width=\"1.8\" fill=\"none\" "
                   "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
                   "<path d=\"M5 8.5 V16 H15 V8.5 L10 4 Z\" fill=\"#f3d9a4\" stroke=\"#7a4a1a\"/>"
                   "<rect x=\"8.5\" y=\"11\" width=\"3\" height=\"5\" fill=\"#7a4a1a\"/>");
    case 27:  // favourites
        return svg("<path d=\"M10 1.5 L12.2 6.3 L17.4 6.8 L13.5 10.3 L14.6 15.5 L10 12.8 L5.4 15.5 L6.5 10.3 "
                   "L2.6 6.8 L7.8 6.3 Z\" fill=\"#f6c344\" stroke=\"#a8741a\" stroke-linejoin=\"round\"/>");
    case 28:  // read-aloud dialog
        return svg("<rect x=\"1.5\" y=\"1.5\" width=\"17\" height=\"15\" rx=\"1.5\" fill=\"#f4f4f4\" stroke=\"#777777\"/>" +
                   kSpeaker);
    // Start and Stop have the values 100 and 101, above every button number, so they cannot
    // collide with cases 1 to 28.
    case static_cast<int>(ToolbarIcon::Start):
        return svg("<rect x=\"1\" y=\"1\" width=\"18\" height=\"16\" rx=\"2\" fill=\"#e6f4e6\" stroke=\"#2e7d32\"/>" +
                   kMagnifier);
    case static_cast<int>(ToolbarIcon::Stop):
        return svg("<rect x=\"1\" y=\"1\" width=\"18\" height=\"16\" rx=\"2\" fill=\"#fdecea\" stroke=\"#c0392b\"/>"
                   "<rect x=\"6\" y=\"5\" width=\"8\" height=\"8\" fill=\"#c0392b\"/>");
    // Any unlisted number, such as 0 or 29, gets a document with the shared viewBox and no body
    // rather than an empty string, so the result is still valid SVG.
    default:
        return svg("");
    }
}

}  // namespace wm
