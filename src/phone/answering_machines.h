// The 22 answering-machine boxes of the voice-mail exchange, 222-6000 to
// 222-6021.
#pragma once

namespace zyran {

struct Game;
struct Next;

// Answers the call to box `boxNumber` (1..22).
Next AnswerVoiceCall(Game& game);

}  // namespace zyran
