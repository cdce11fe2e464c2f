// SPDX-License-Identifier: GPL-3.0-or-later
// Steps a swarm around a full bin and prints it: proves that the installed headers and
// library are complete enough for another project to build and run a swarm.
#include <fly_sim.h>

#include <cstdio>

int main()
{
    FlySim swarm(12345);
    swarm.setBinRect(QRectF(500, 500, 40, 28));
    swarm.setFill(1.0f);
    swarm.step(0.05f);
    const qsizetype flies = swarm.flies().size();
    std::printf("flies after one step around a full bin: %lld\n", static_cast<long long>(flies));
    return flies == 1 ? 0 : 1;
}
