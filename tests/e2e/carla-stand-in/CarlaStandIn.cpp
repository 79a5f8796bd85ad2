// Nothing but a name: a library called as Carla's engine is, which the VST3 tests load the way
// Carla's launcher loads its engine (dlopen, local symbols) to be a process that runs Carla.
extern "C" int solvaneCarlaStandIn()
{
    return 1;
}
