#pragma once

// cookgame and the soak player both start the game with these two.

class CorvixHttpClient;

//! Plugs the online section and the promotion into the shell's table and
//! gives the game its network: the share link asks through the client (which
//! must outlive the game's run), and the promotion, when COOKGAME_PROMO_HOST
//! names its host, makes a client of its own for each request and steps it
//! from its frame.
void plugSections(CorvixHttpClient& shareClient);

//! What a process that runs the game sets before any thread starts: the
//! audio libraries' environment, and SIGPIPE set aside, so that a peer that
//! goes (the chat or an HTTP server, the X server) fails the write to it
//! with EPIPE, which its writer handles, instead of ending the game.
void prepareGameProcess();
