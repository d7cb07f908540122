/* Tarnlink: the USB-CAN adapter library (libtarnlink.so).
 *
 * Drives a two-channel USB-CAN adapter built on the CH375 USB interface chip. One process
 * drives one adapter at a time: the state is process-wide, and the device type and device
 * index arguments are accepted for the caller's bookkeeping (only OpenDevice's device index
 * is used). Results are numbers, never exceptions. The caller makes its calls from one thread
 * at a time.
 */
#ifndef TARNLINK_H
#define TARNLINK_H

#include <stdint.h>

#if defined(__GNUC__)
#define TARNLINK_API __attribute__((visibility("default")))
#else
#define TARNLINK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define TARNLINK_OK 1u
#define TARNLINK_FAILED 0u
#define TARNLINK_STATUS_NOT_SENT 87u        /* OpenDevice: open, but the status request failed */
#define TARNLINK_READ_FAILED 0xE0000001u
#define TARNLINK_WRITE_FAILED 0xE0000004u

/* One CAN frame, 24 bytes, little-endian, no gaps. */
typedef struct CanFrame {
  uint32_t identifier;   /* 11 bits (standard) or 29 bits (extended) */
  uint32_t timeStamp;    /* set by Receive: low 32 bits of the channel's running time */
  uint8_t timeFlag;      /* set to 1 by Receive */
  uint8_t remoteFlag;    /* non-zero: remote frame */
  uint8_t extendedFlag;  /* non-zero: 29-bit identifier */
  uint8_t dataLength;    /* 0 to 8 */
  uint8_t data[8];
  uint8_t reserved[4];   /* neither read by Transmit nor written by Receive */
} CanFrame;

/* The settings of one channel, 20 bytes. */
typedef struct CanInitConfig {
  uint32_t acceptanceCode;
  uint32_t acceptanceMask;
  uint8_t filterFlag;    /* 1: set the acceptance filter from code and mask; else leave it */
  uint8_t reserved1[7];
  uint8_t bitRateIndex;  /* 0 (1000 kbit/s) to 14 (5 kbit/s), passed to the adapter as it is */
  uint8_t mode;          /* 1, 2, or anything else */
  uint8_t reserved2[2];
} CanInitConfig;

/* CAN index 0 is the first channel, 1 the second. */
TARNLINK_API uint32_t OpenDevice(uint32_t deviceType, uint32_t deviceIndex, uint32_t reserved);
TARNLINK_API uint32_t CloseDevice(uint32_t deviceType, uint32_t deviceIndex);
TARNLINK_API uint32_t InitCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                              const CanInitConfig* config);
TARNLINK_API uint32_t StartCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex);
TARNLINK_API uint32_t ResetCAN(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex);
TARNLINK_API uint32_t Transmit(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                               const CanFrame* frames, uint32_t count);
TARNLINK_API uint32_t Receive(uint32_t deviceType, uint32_t deviceIndex, uint32_t canIndex,
                              CanFrame* frames, uint32_t maxCount, int32_t waitTime);

#ifdef __cplusplus
}  /* extern "C" */

#include <cstddef>
static_assert(sizeof(CanFrame) == 24 && offsetof(CanFrame, timeFlag) == 8 && offsetof(CanFrame, data) == 12);
static_assert(sizeof(CanInitConfig) == 20 && offsetof(CanInitConfig, filterFlag) == 8 &&
              offsetof(CanInitConfig, bitRateIndex) == 16 && offsetof(CanInitConfig, mode) == 17);
#endif

#endif /* TARNLINK_H */
