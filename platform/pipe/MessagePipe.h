// Local message links in place of named pipes: a Unix-domain SOCK_SEQPACKET socket per pipe
// name, so that one write is one message and one read is one whole reply.
//
// The pipe "\\.\PIPE\TovraSim" becomes the socket "tovrasim" in $XDG_RUNTIME_DIR/varn/, or in
// /tmp/varn-<uid>/ when that variable is unset. The folder is created with mode 0700 and must
// belong to the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The folder that holds the pipe sockets; created when missing. Empty when it cannot be
// created or is not a private folder of this user.
std::string PipeDirectory();

// The socket path for a pipe name, given as "\\.\PIPE\<name>" (any case) or as the bare
// name. Refused (nullopt) when the name is empty, is "." or "..", or holds anything but
// ASCII letters, digits, '_', '-' and '.'.
std::optional<std::string> PipeSocketName(std::u16string_view pipeName);
std::optional<std::string> PipeSocketPath(std::u16string_view pipeName);

// Client side: connects to the pipe's socket. Returns the descriptor or -1.
int PipeConnect(std::u16string_view pipeName);

// Server side (the simulator): listens on the pipe's socket, replacing a stale one.
// Returns the listening descriptor or -1.
int PipeListen(std::u16string_view pipeName);

// Sends one message. True when the whole message went.
bool PipeSend(int fd, const uint8_t* data, size_t size, int timeoutMs);

enum class PipeRead { Ok, Timeout, Closed, Truncated, Error };

// Receives one message of at most capacity bytes, waiting up to timeoutMs (< 0: no limit).
// A longer message is discarded whole and reported as Truncated.
PipeRead PipeReceive(int fd, uint8_t* buffer, size_t capacity, int timeoutMs, size_t& received);

}  // namespace plat
