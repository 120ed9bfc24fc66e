/*
 * Draws three numbers, stores them in the shared SecurityKeyState both singly and joined into one
 * key text, then hands that text to the showSecurityKey seam.
 */
#include "maintenance/security_key.h"

#include "core/core.h"

#include <QRandomGenerator>

namespace {

int DrawSecurityKeyNumber() {
  // The upper bound is exclusive; raising small draws to 10 keeps each number at two digits.
  const int drawn = QRandomGenerator::global()->bounded(99);
  return drawn < 10 ? 10 : drawn;
}

}  // namespace

void MakeSecurityKey(Core& core) {
  SecurityKeyState& state = core.Part<SecurityKeyState>();
  state.SecurityKeyA = DrawSecurityKeyNumber();
  state.SecurityKeyB = DrawSecurityKeyNumber();
  state.SecurityKeyC = DrawSecurityKeyNumber();
  state.SecurityKey =
      QStringLiteral("A%1B%2C%3").arg(state.SecurityKeyA).arg(state.SecurityKeyB).arg(state.SecurityKeyC);
  Seam::Call(core.seams.showSecurityKey, QStringLiteral("Security Key: ") + state.SecurityKey);
}
