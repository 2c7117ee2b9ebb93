#pragma once

struct SSectionEntries;

//! Fills the online section's entries of the shell's table: the main object
//! is made over the shared hub, the delegate (the window) and the view.
void plugOnlineSection(SSectionEntries& entries);
