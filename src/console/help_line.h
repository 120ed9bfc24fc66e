#pragma once
// The help line of the main console and of the export/import manager: a scrolling strip in which
// every control of the window explains itself when the mouse moves over it. A move over a control
// with a hint shows the hint; a move over a group box, panel or picture starts the scrolling and
// the window's 20-second timer `scroolhelp` again; each tick of the timer brings the window's
// default text back.

#include <QString>

#include <span>

namespace HelpLine {

enum class Window { MainConsole, ExportImportManager };

// One control of a window's hint table: its designer name, its caption as the window shows it
// (empty for a field) and its hint. A null hint is a control whose hint depends on the window's
// state (the main console's "->" button).
struct HintRow {
  const char* control;
  const char* caption;
  const char* hint;
};

std::span<const HintRow> Hints(Window window);
// The group boxes, panels and pictures whose mouse moves restart the scrolling.
std::span<const char* const> RestartControls(Window window);

// The text the strip shows when the window is loaded, and the one its timer brings back.
QString InitialText(Window window);
QString DefaultText(Window window);

enum class Move { Ignored, ShowHint, Restart };
struct Reaction {
  Move move = Move::Ignored;
  QString text;  // the hint, for ShowHint
};

// What a mouse move over the named control does. `optionsPanelOpen` is the main console's flag.
Reaction MouseMove(Window window, const QString& control, int optionsPanelOpen);

}  // namespace HelpLine
