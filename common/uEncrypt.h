// The message cipher of news item files: a 16-bit item key, a byte-wise keystream cipher and
// a packing of the enciphered bytes into 6-bit text characters (least significant bits first,
// never padded; not Base64 despite sharing its alphabet).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrune {

// The keystream constants are part of the file format: files written under one pair cannot be
// read under another.
inline constexpr std::uint16_t kCipherMultiplier = 40503;
inline constexpr std::uint16_t kCipherAddend = 15467;

// Milliseconds of `newsDate` (its last three characters) plus every byte of the submitter,
// modulo 65536. Empty when `newsDate` does not end in three digits.
std::optional<std::uint16_t> ItemKey(std::string_view newsDate, std::string_view submitterName);

std::string XorEncrypt(std::string_view plain, std::uint16_t key);
std::string XorDecrypt(std::string_view enciphered, std::uint16_t key);

std::string PackSixBit(std::string_view bytes);
// Characters outside the alphabet count as "A"; a trailing group of one character is dropped.
std::string UnpackSixBit(std::string_view text);

std::string EncryptMessage(std::string_view plain, std::uint16_t key);
std::string DecryptMessage(std::string_view stored, std::uint16_t key);

} // namespace veltrune
