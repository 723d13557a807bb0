#pragma once

namespace vorn {

// Registers the audio data assets, the music and sound services and the sound components.
void RegisterAudioContentTypes();

}  // namespace vorn
