#pragma once
// The size of the brain: row counts over the taught tables, read in one statement. Within a pass a
// table keeps the count read for it while its live checksum stays where it was then.

#include <array>

class MySQL;

// The row counts of interface_s, interface_q, words_cmd_syn, words_relationship, words_correction,
// words_context, words_positive, words_negative, words_css plus words_cs, system_messages,
// lastphrase_user and unsolved_data, in this order.
std::array<int, 12> CountBrainRows(MySQL& db);
