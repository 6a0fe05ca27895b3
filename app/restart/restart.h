// The restart file set: the whole simulation state in eleven unformatted files, written at the end of
// a new run's set-up and at every output, read once when a stored run is continued.
#ifndef QR4T_APP_RESTART_RESTART_H
#define QR4T_APP_RESTART_RESTART_H

#include <string>

// Writes "QR4TP.RES", "QR4TM1.RES" ... "QR4TCS.RES" ("QR4TM5.RES" only with continuous indexing) from
// the process-wide state. The files are written under temporary names and renamed over the previous
// set only when every one of them is complete. Expects the diagnostic log (unit 9) open. A state the
// reader would refuse is not written: arrays without the extents of the size record, a record too long
// for its length word, and molecules' speeds or cells' sums of them beyond the ranges a set holds (a gas
// driven by a moving wall or by collisions with a heavy fast stream) stop the program, naming the value,
// with the previous set in place.
void WRITE_RESTART();

// Rebuilds the whole state from the restart set: allocates every state array from the size record,
// then fills it. A missing, short or damaged file, or a check integer other than 1234567, stops the
// program with a message naming the file. Expects the diagnostic log open and the toolkit started.
void READ_RESTART();

// A tool that only prints a set (qr4t-dump) and never continues its run: with `on`, READ_RESTART reads a
// set whose case the move-resolution rule or the moving-wall rule refuses (an earlier version's set of a
// case the readers now refuse: its gas would stand still, or its wall would drive molecules beyond the
// speeds a set holds) whole, with every other check, and keeps the refusal's message for
// restart_continue_refusal instead of stopping. Off by default: the refusal stops the program.
void set_restart_print_only(bool on);
// The message that refused the last set READ_RESTART read for printing; "" when the run can go on from it.
const std::string& restart_continue_refusal();

#endif
