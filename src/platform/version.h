#pragma once

// The program's own version, fixed by the build.
inline constexpr const char* kProgramVersion = MERIDANE_VERSION_TEXT;
