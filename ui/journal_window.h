// The journal window (template 111), "What did the bot say?": the reply
// journal's newest entries, newest first, one row each (when the message
// came, the contact, their message, what was sent, where it came from), read
// from both files of the rotation beside the Bot's settings file. A journal
// that is damaged, huge, binary or locked gets a sentence above the rows;
// with the journal off the window says so and offers a button that turns it
// on (saved at unload with the other settings).
//
// The window is the plug-in's own top-level window; this file alone holds it.
// Runs on the host's user-interface thread.
#pragma once

// Opens the window, or reads the journal again and brings it to the front
// when it is open.
void openJournalWindow();

// Destroys the window if it is open ("unload").
void closeJournalWindow();
