// How a call ends or goes on, for the services. A service never includes
// the exchange above it: it returns where the game's routes lead (the
// dialer, the directory, which the exchange hands the game), or HangUp.
#pragma once

namespace zyran {

struct Game;
struct Next;

// The start of the Call: loop; the call is over.
Next ToDialer(Game& game);
// Who answers `lastNumber`: a service that has put a number there hands
// the call on through this.
Next ToNumberDirectory(Game& game);
// The red click that ends a call; the dialer's next pass runs next.
Next HangUp(Game& game);

}  // namespace zyran
