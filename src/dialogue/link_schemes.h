#pragma once
// The web link schemes, looked for in this order in what users say and in what the bot says: the
// first one present is the link of the phrase.

struct WebLinkScheme {
  const char* literal;
  const char* foundLine;  // the console line, with "Show Detailed Console Log Texts"
};

inline constexpr WebLinkScheme kLinkSchemes[] = {
    {"HTTPS:", "A.I. > Found HTTPS link."}, {"HTTP:", "A.I. > Found HTTP link."},
    {"FTPS:", "A.I. > Found FTPS link."},   {"FTP:", "A.I. > Found FTP link."},
    {"WWW", "A.I. > Found simple WWW link."},
};
