#pragma once

struct SSectionEntries;

//! Fills the promotion's entries of the shell's table.
void plugPromotionSection(SSectionEntries& entries);
