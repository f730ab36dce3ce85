// What the player sees from starting the program to the first Call:
// prompt: the ANSI question, the title, loading, the session limit, the last
// play date and the welcome screen.
#pragma once

namespace zyran {

struct Game;
struct Next;

// The program's first entry.
Next StartUp(Game& game);
// After the save file is loaded: the session limit and the last play date.
Next AfterLoading(Game& game);
Next WelcomeScreen(Game& game);

}  // namespace zyran
