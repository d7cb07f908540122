// Named pipes of the simulator link: a pipe name stands for a Unix-domain SOCK_SEQPACKET socket
// in the user's own folder ($XDG_RUNTIME_DIR/varn, else /tmp/varn-<uid>, mode 0700). One
// message is one frame, so a reply is read whole with one receive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The folder of the pipe sockets (not created here).
std::string PipeSocketFolder();
// The socket path of a pipe name: "\\.\PIPE\TovraSim" and "TovraSim" both give
// "<folder>/tovrasim". Nothing for an empty name or one with anything but letters, digits,
// '_', '-' and '.', and for "." and "..".
std::optional<std::string> PipeSocketPath(std::string_view pipeName);

// Creates the folder when missing and checks that it is a real folder of ours with mode 0700.
bool PreparePipeSocketFolder(std::string* error = nullptr);
// The same for a folder and the user who must own it: a symbolic link, anything but a folder
// or a folder of another user is refused; a folder open to others is closed to mode 0700.
bool PrepareSocketFolder(const std::string& folder, unsigned owner, std::string* error = nullptr);

// Whether a folder is a real folder of the owner (a symbolic link is not) that no one else may
// enter or write to: what a client checks, without changing anything, before it connects.
bool SocketFolderIsPrivate(const std::string& folder, unsigned owner, std::string* error = nullptr);

// A listening socket for the pipe name; a stale socket file nobody serves is replaced, a live one
// is not. -1 with a message on failure.
int ListenPipe(std::string_view pipeName, std::string* error = nullptr);
// A connected socket to the pipe name's server; -1 when there is none, and when the folder is not
// a private one of this user (SocketFolderIsPrivate) or the name there is not a socket of ours
// (a symbolic link, say): then nothing is connected. A connection whose server runs as another
// user (PeerIsUser) is closed again before any byte went through it, and also gives -1.
int ConnectPipe(std::string_view pipeName);
// ConnectPipe for a server that must run as the given user; ConnectPipe asks for this process's
// effective user.
int ConnectPipeServedBy(std::string_view pipeName, unsigned serverUser);
// Whether the process at the other end of a connected Unix-domain socket runs as the user
// (its effective user when it connected, or when it began to listen).
bool PeerIsUser(int fd, unsigned user);

bool SendPipeMessage(int fd, std::span<const uint8_t> message);

enum class PipeReceive { Message, Timeout, Closed, TooLong, Failed };
// Waits up to timeoutMs for one message of at most maxSize bytes. Negative: on a blocking socket,
// as long as the socket's receive time-out lets it (without one, without limit).
PipeReceive ReceivePipeMessage(int fd, std::vector<uint8_t>& message, int timeoutMs, size_t maxSize);
// The receive time-out of a blocking socket, in milliseconds (0: none).
bool SetPipeReceiveTimeout(int fd, int timeoutMs);

}  // namespace plat
