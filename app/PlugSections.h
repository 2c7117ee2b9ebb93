#pragma once

class CorvixHttpClient;

//! Plugs the online section and the promotion into the shell's table and
//! gives the game its network: the share link asks through the client (which
//! must outlive the game's run), and the promotion, when COOKGAME_PROMO_HOST
//! names its host, makes a client of its own for each request and steps it
//! from its frame. cookgame and the soak player both start the game this way.
void plugSections(CorvixHttpClient& shareClient);
