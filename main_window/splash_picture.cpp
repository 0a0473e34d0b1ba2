/*
 * Supplies the start-up window's splash picture as a single SVG document held in a raw string
 * literal, so the picture needs no image file on disk.
 */
#include "main_window/splash_picture.h"

namespace wm {

// Builds a new string on each call. The viewBox is 449 by 221 units, and the first rectangle
// covers that whole area, so the sky gradient lies behind every other shape.
std::string SplashPictureSvg()
{
    // The SVG raw-string delimiter lets the markup's quotes and parentheses stand unescaped. Later
    // elements paint over earlier ones, so the hills come after the sky and the texts come last.
    return R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 449 221">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1d3f6e"/>
      <stop offset="1" stop-color="#3f7cb5"/>
    </linearGradient>
    <linearGradient id="moor" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5b7f3a"/>
      <stop offset="1" stop-color="#34511f"/>
    </linearGradient>
  </defs>
  <rect width="449" height="221" fill="url(#sky)"/>
  <circle cx="372" cy="52" r="22" fill="#f3e6b3"/>
  <path d="M0 160 C70 138 140 150 210 142 C290 133 360 150 449 138 V221 H0 Z" fill="url(#moor)"/>
  <path d="M0 182 C90 168 170 178 250 170 C330 162 400 176 449 170 V221 H0 Z" fill="#2a4218"/>
  <g transform="translate(38 58)">
    <rect x="0" y="0" width="52" height="66" rx="4" fill="#f7f1e3" stroke="#c9b98f" stroke-width="2"/>
    <path d="M26 4 V62" stroke="#c9b98f" stroke-width="1.5"/>
    <path d="M7 16 H21 M7 24 H21 M7 32 H19 M31 16 H45 M31 24 H45 M31 32 H43" stroke="#8a7a55" stroke-width="2"/>
  </g>
  <text x="108" y="100" font-family="Noto Serif, Noto Sans CJK JP, serif" font-size="44" font-weight="bold" fill="#ffffff">Wordmoor</text>
  <text x="110" y="130" font-family="Noto Sans CJK JP, sans-serif" font-size="16" fill="#dfe9f5">英和・和英辞書ビューア</text>
  <text x="430" y="208" font-family="Noto Sans CJK JP, sans-serif" font-size="11" fill="#c8d8c0" text-anchor="end">Version 2.0.2</text>
</svg>)SVG";
}

}  // namespace wm
