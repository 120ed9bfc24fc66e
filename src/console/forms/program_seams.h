#pragma once
// The console's hooks (ConsoleSeams) filled with what the two consoles, the tray icon and the
// platform can do: the hooks the IRC link fills itself (FillIrcSeams) and those the main console
// answers itself are left as they are.

struct Core;
class TForm1;
class TForm2;

void FillConsoleSeams(Core& core, TForm1& console, TForm2& additional);
