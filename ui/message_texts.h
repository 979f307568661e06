#pragma once
// The words of the message boxes that more than one window shows.

// A chosen file that cannot be opened for reading.
inline constexpr const char* unable_to_open_text = "Unable to open file!";
// A save that failed; the box's detail says why.
inline constexpr const char* unable_to_save_text = "Unable to save to file!";
