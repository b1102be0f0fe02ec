#pragma once

class AmbientConductor;
class Ambience;
class Battery;
class DropFX;
class GestureBridge;
class GestureLook;
class NotchMotion;
class NotchState;
class NowPlaying;
class PillModel;
class PointerField;
class Shelf;

// The models the notch's layers read. The controller creates and owns them;
// each layer takes the ones it draws and ignores the rest.
struct NotchModels
{
    NotchState* state = nullptr;
    NowPlaying* nowPlaying = nullptr;
    Shelf* shelf = nullptr;
    NotchMotion* motion = nullptr;
    Ambience* ambience = nullptr;
    AmbientConductor* conductor = nullptr;
    Battery* battery = nullptr;
    PointerField* pointer = nullptr;
    DropFX* dropFX = nullptr;
    GestureBridge* bridge = nullptr;
    GestureLook* look = nullptr;
    PillModel* band = nullptr; // the alert band's pill
};
