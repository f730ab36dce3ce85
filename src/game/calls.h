// How a call ends or goes on, for the services. A service never includes
// the exchange above it: it returns one of these entries, which the exchange
// defines (the dialer, the directory), or HangUp, which the core does.
#pragma once

namespace zyran {

struct Game;
struct Next;

// The start of the Call: loop; the call is over.
Next Dialer(Game& game);
// Who answers `lastNumber`: a service that has put a number there hands
// the call on through this.
Next NumberDirectory(Game& game);
// The red click that ends a call; the dialer's next pass runs next.
Next HangUp(Game& game);

}  // namespace zyran
