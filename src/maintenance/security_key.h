#pragma once
// The confirmation key the owner types before a cleanup may clear rows: "A"n"B"n"C"n, drawn anew
// at start-up, every 30 s (clssecurity) and after each cleanup that cleared something. Reached as
// core.Part<SecurityKeyState>().

#include <QString>

struct Core;

struct SecurityKeyState {
  QString SecurityKey;
  int SecurityKeyA = 0;
  int SecurityKeyB = 0;
  int SecurityKeyC = 0;
};

// A new confirmation key: three numbers from 10 to 98 (a draw from 0 to 98, raised to 10 below 10),
// shown as "Security Key: " + key with the key field emptied.
void MakeSecurityKey(Core& core);
