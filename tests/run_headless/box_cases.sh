# Set-ups in the 1 m box for the tests of the initial fill (sourced; needs $case_dir, the folder of the
# headless run's QR4TD.DM1, and fail from test_steps.sh).
# box_flow_data DIR D E     QR4TD.DM1 in DIR: the headless run's case as the box 1 x 1 x 1 m (lines 1-6)
#                           on D divisions of E elements per axis (lines 7-12), its gas at rest (line 27),
#                           planes of symmetry on every side (lines 31-36) and FNUM 1.25E16 (line 39):
#                           8000 molecules in the empty box.
# block_surface DIR "x0 x1 y0 y1 z0 z1" [FLUX] [in]
#                           QR4SD.DM1 in DIR: a block of 8 corners and 12 triangles, its walls outgassing
#                           the mass flux FLUX (kg/(m^2 s), 0. when not given); with "in" its triangles face
#                           into it (a chamber whose gas lies inside, the solid behind its walls).
# duct_surface DIR "y0 y1 z0 z1"
#                           QR4SD.DM1 in DIR: a square duct along x from face to face of the box, y0..y1,
#                           z0..z1: its four walls of 2 triangles each, facing into it (the gas inside it,
#                           the solid around it), open at both ends.
# sphere_surface DIR R      QR4SD.DM1 in DIR: a sphere of radius R m centred in the box, of 16 x 12 facets
#                           (a cap of 16 triangles at each pole, 10 bands of 32), facing out.

box_flow_data() {
    rm -rf "$1" && mkdir -p "$1"
    sed -e '1,6c\0\n1\n0\n1\n0\n1' "$case_dir/QR4TD.DM1" |
        sed -e "7,9s/^[0-9]* /$2 /" -e "10,12s/^[0-9]* /$3 /" -e '27s/^1000\. /0.    /' \
            -e '31,36s/^[0-9] /2 /' -e '39s/^1\.E17 /1.25E16 /' >"$1/QR4TD.DM1"
    [ "$(sed -n '1,12p;27p;31,36p;39p' "$1/QR4TD.DM1" | awk '{printf "%s ", $1}')" = \
        "0 1 0 1 0 1 $2 $2 $2 $3 $3 $3 0. 2 2 2 2 2 2 1.25E16 " ] ||
        fail "lines 1-12, 27, 31-36 and 39 of QR4TD.DM1 are not the box, its lattice, the velocity, the sides and FNUM"
}

block_surface() {
    local x0 x1 y0 y1 z0 z1 t triangles=()
    read -r x0 x1 y0 y1 z0 z1 <<<"$2"
    # The 12 triangles with their normals out of the block; "in" lists each the other way round.
    for t in "1 5 7" "1 7 3" "2 4 8" "2 8 6" "1 2 6" "1 6 5" "3 7 8" "3 8 4" "1 3 4" "1 4 2" "5 6 8" "5 8 7"; do
        [ "${4:-}" = in ] && t=$(echo "$t" | awk '{print $1, $3, $2}')
        triangles+=("$t")
    done
    # 8 corners, then the triangles, the first with its properties.
    printf '%s\r\n' 1 8 12 0 "$x0 $y0 $z0" "$x1 $y0 $z0" "$x0 $y1 $z0" "$x1 $y1 $z0" "$x0 $y0 $z1" \
        "$x1 $y0 $z1" "$x0 $y1 $z1" "$x1 $y1 $z1" "${triangles[0]}" 1 300. 0. 0. "${3:-0.}" \
        "${triangles[1]}" 0 "${triangles[2]}" 0 "${triangles[3]}" 0 "${triangles[4]}" 0 "${triangles[5]}" 0 \
        "${triangles[6]}" 0 "${triangles[7]}" 0 "${triangles[8]}" 0 "${triangles[9]}" 0 "${triangles[10]}" 0 \
        "${triangles[11]}" 0 >"$1/QR4SD.DM1"
}

duct_surface() {
    local y0 y1 z0 z1 t triangles=()
    read -r y0 y1 z0 z1 <<<"$2"
    # The block's walls across y and z of block_surface, listed the other way round.
    for t in "1 6 2" "1 5 6" "3 8 7" "3 4 8" "1 4 3" "1 2 4" "5 8 6" "5 7 8"; do
        triangles+=("$t")
    done
    printf '%s\r\n' 1 8 8 0 "0 $y0 $z0" "1 $y0 $z0" "0 $y1 $z0" "1 $y1 $z0" "0 $y0 $z1" "1 $y0 $z1" \
        "0 $y1 $z1" "1 $y1 $z1" "${triangles[0]}" 1 300. 0. 0. 0. "${triangles[1]}" 0 "${triangles[2]}" 0 \
        "${triangles[3]}" 0 "${triangles[4]}" 0 "${triangles[5]}" 0 "${triangles[6]}" 0 "${triangles[7]}" 0 \
        >"$1/QR4SD.DM1"
}

sphere_surface() {
    awk -v r="$2" 'BEGIN {
        pi = atan2(0, -1); nlon = 16; nlat = 12; c = 0.5
        # Points: the poles (1 top, 2 bottom), then the 11 rings of 16 from the top down.
        n = 0
        px[++n] = c; py[n] = c + r; pz[n] = c
        px[++n] = c; py[n] = c - r; pz[n] = c
        for (i = 1; i < nlat; i++)
            for (j = 0; j < nlon; j++) {
                th = pi * i / nlat; ph = 2 * pi * j / nlon
                px[++n] = c + r * sin(th) * cos(ph); py[n] = c + r * cos(th); pz[n] = c + r * sin(th) * sin(ph)
            }
        m = 0
        for (j = 0; j < nlon; j++) {
            k = (j + 1) % nlon
            tri(1, ring(1, j), ring(1, k)); tri(2, ring(nlat - 1, j), ring(nlat - 1, k))
            for (i = 1; i < nlat - 1; i++) {
                tri(ring(i, j), ring(i + 1, j), ring(i + 1, k)); tri(ring(i, j), ring(i + 1, k), ring(i, k))
            }
        }
        printf "1\r\n%d\r\n%d\r\n0\r\n", n, m
        for (p = 1; p <= n; p++) printf "%.9g %.9g %.9g\r\n", px[p], py[p], pz[p]
        for (t = 1; t <= m; t++) {
            printf "%s\r\n", T[t]
            if (t == 1) printf "1\r\n300.\r\n0.\r\n0.\r\n0.\r\n"; else printf "0\r\n"
        }
    }
    function ring(i, j) { return 2 + (i - 1) * 16 + j + 1 }
    # A triangle a, b, c listed so that its normal (b - a) x (c - a) points away from the centre.
    function tri(a, b, c,   ux, uy, uz, vx, vy, vz, nx, ny, nz) {
        ux = px[b] - px[a]; uy = py[b] - py[a]; uz = pz[b] - pz[a]
        vx = px[c] - px[a]; vy = py[c] - py[a]; vz = pz[c] - pz[a]
        nx = uy * vz - uz * vy; ny = uz * vx - ux * vz; nz = ux * vy - uy * vx
        if (nx * (px[a] - 0.5) + ny * (py[a] - 0.5) + nz * (pz[a] - 0.5) < 0) T[++m] = a " " c " " b
        else T[++m] = a " " b " " c
    }' >"$1/QR4SD.DM1"
}
