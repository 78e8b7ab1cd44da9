// A GLUT window that draws only when it must be painted: the floor of what a window that shows a
// still picture costs.
#include "bench/floor_scene.h"

int main(int argc, char** argv) {
    runFloorWindow(argc, argv, "floor_exposed", drawFloorScene, FloorFrames::OnExposure);
    return 0;
}
