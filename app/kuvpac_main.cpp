#include "app/game_engine.h"
#include "engine/entry.h"

int main() {
    return runEngine(createGameEngine);
}
