// Where a face that puts gas into the box is covered, so that it puts none in there: a flow-entry or
// outgassing triangle where a body lies on its flow side (a block standing on an outgassing floor, two
// outgassing blocks touching face to face), and a stream or constant-pressure side where a surface
// triangle lies on the side's face (a wall plate over an inlet).
#ifndef QR4T_APP_KERNEL_COVERED_FACES_H
#define QR4T_APP_KERNEL_COVERED_FACES_H

// The questions asked of the surfaces between two calls of begin_cover_checks() are answered from the
// same lines of the surfaces: the entry blocks call it once each, and the first question after it makes
// sure that the lines are those of the present surfaces and box (a new case, set up in the same process,
// has others).
void begin_cover_checks();

// Whether point P (scaled), drawn on triangle t, lies where a body covers t: just beyond t on its flow
// side there lies inside a body, as the geometry's lines of the surfaces tell it (the line through P along
// the axis of t's largest normal component, read just beyond t's own crossing of it on the flow side,
// faces within a tolerance of that crossing passed: the geometry's, or a few spacings of the 4-byte reals
// at t where that is wider). P's own coordinate along the line is not read: rounded to 4-byte reals it may
// lie a spacing or two off t.
bool triangle_point_covered(int t, const float P[3]);

// Whether point P (scaled) of the face of side `side` within face division (ix, iy, iz) lies under a
// surface triangle lying on that face there (its plane over P within the face's tolerance of the face:
// face_tolerance, or the set-up's tolerance where that is wider), whichever way it faces: a wall plate
// over the face, flat or tilted off it by less than the tolerance, a body's own bottom resting on it.
// Reads the triangles that the set-up listed for the division.
bool box_face_point_covered(int side, int ix, int iy, int iz, const float P[3]);

#endif
