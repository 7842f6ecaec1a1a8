#pragma once
// FluidSynth, loaded when the first synthesizer is made rather than with the
// program: a program that plays nothing through it (a command of kotoriba-tool
// that writes a record: file, say) never loads it, nor the audio drivers and
// sound file libraries it brings. Internal to the platform folder.

#include <fluidsynth.h>

namespace kotoriba {

// The FluidSynth functions the synthesizer outputs call.
// clang-format off
#define KOTORIBA_FLUID_FUNCTIONS(F) \
    F(new_fluid_settings) \
    F(delete_fluid_settings) \
    F(fluid_settings_setnum) \
    F(fluid_settings_setint) \
    F(fluid_settings_setstr) \
    F(fluid_settings_dupstr) \
    F(fluid_free) \
    F(fluid_set_log_function) \
    F(new_fluid_synth) \
    F(delete_fluid_synth) \
    F(fluid_synth_sfload) \
    F(fluid_synth_noteon) \
    F(fluid_synth_noteoff) \
    F(fluid_synth_key_pressure) \
    F(fluid_synth_cc) \
    F(fluid_synth_program_change) \
    F(fluid_synth_channel_pressure) \
    F(fluid_synth_pitch_bend) \
    F(fluid_synth_sysex) \
    F(fluid_synth_all_sounds_off) \
    F(fluid_synth_system_reset) \
    F(fluid_synth_process) \
    F(fluid_synth_write_float) \
    F(new_fluid_audio_driver2) \
    F(delete_fluid_audio_driver)
// clang-format on

// Each function under its FluidSynth name: fluid.fluid_synth_noteon(synth, ...).
struct FluidLibrary {
// The member's name is the function's: it cannot stand in parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define KOTORIBA_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    KOTORIBA_FLUID_FUNCTIONS(KOTORIBA_FLUID_POINTER)
#undef KOTORIBA_FLUID_POINTER
};

// The library, loaded by the first call (any thread); nullptr when it cannot
// be loaded or lacks one of the functions.
const FluidLibrary* LoadFluidLibrary();

}  // namespace kotoriba
