#pragma once
// Where an input came from, which is also where its answer goes. The numbers are the form the
// answer queue's `type` column stores.

enum class InputFrom {
  Local = 0,             // the additional console's local chat
  Channel = 1,           // a channel message
  ChannelNamingBot = 2,  // a channel message that names the bot's nick
  Private = 3,           // a private message
};

// The stored number of a kind, and the kind of a stored number. A number outside 0 to 3 (a row
// edited by hand) travels as it is and matches no kind.
constexpr int KindNumber(InputFrom from) { return static_cast<int>(from); }
constexpr InputFrom InputFromNumber(int number) { return static_cast<InputFrom>(number); }
