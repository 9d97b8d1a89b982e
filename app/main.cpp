#include <cstdio>
#include <string>

#include "engine/World.h"
#include "platform/headless/HeadlessPlatform.h"

int main(int argc, char** argv) {
    (void)argc; (void)argv;
    eng::World world;
    plat::HeadlessPlatform platform(world);
    platform.RunFrames(10);
    std::printf("{\"frames\":%ld}\n", platform.frame());
    return 0;
}
