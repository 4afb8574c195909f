// "parley explain": why the responder answers a message as it does. Builds the
// Bot as "reply" does, then names the source that answers (a trigger word, a
// set response with its phrase and mode, the learned replies, or none), and
// for learned replies the best score, the number of tied candidates and the
// top-scoring pairs with their matched words, length difference and score,
// the pair the shuffle picks, and finally the texts "parley reply" would print.
#pragma once

#include <ostream>

#include "cli/options.h"

class Bot;

// Writes the explanation of options.message from options.contact to `out`,
// readable text, or one JSON object when options.json. Notes about settings and
// folders go to `err`. Returns 0.
int explainCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// The explanation of options.message answered by `bot` (loaded already), as
// explainCommand writes it; the message counts for the reply limit as it does
// in the plug-in.
void explainWith(Bot& bot, const CompanionOptions& options, std::ostream& out);
