/* What WSJT-X's split "Rig" does through Hamlib's NET rigctl client (model 2) before it
 * transmits: split on with VFO B transmitting, the transmit frequency set and read back, then
 * the transmitter keyed. Built against each Hamlib the server is tried with.
 *
 *   hamlib_split HOST:PORT HERTZ [ROUNDS]
 *
 * Each round prints "tx HERTZ", the transmit frequency read back; with more than one round
 * the transmitter is unkeyed after a short transmission (a fifth of a second), and split is
 * left on. Exits 1 on any error. */
#include <hamlib/rig.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void check(const char *what, int status) {
    if (status != RIG_OK) {
        fprintf(stderr, "%s: %s\n", what, rigerror(status));
        exit(1);
    }
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s HOST:PORT HERTZ [ROUNDS]\n", argv[0]);
        return 2;
    }
    const freq_t tx = atof(argv[2]);
    const int rounds = argc > 3 ? atoi(argv[3]) : 1;
    rig_set_debug(getenv("HAMLIB_DEBUG") ? RIG_DEBUG_TRACE : RIG_DEBUG_NONE);
    RIG *rig = rig_init(RIG_MODEL_NETRIGCTL);
    if (!rig) {
        fprintf(stderr, "rig_init: no NET rigctl model\n");
        return 1;
    }
    check("rig_set_conf", rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), argv[1]));
    check("rig_open", rig_open(rig));
    for (int i = 0; i < rounds; ++i) {
        freq_t got = 0;
        check("rig_set_split_vfo", rig_set_split_vfo(rig, RIG_VFO_CURR, RIG_SPLIT_ON, RIG_VFO_B));
        check("rig_set_split_freq", rig_set_split_freq(rig, RIG_VFO_CURR, tx));
        check("rig_get_split_freq", rig_get_split_freq(rig, RIG_VFO_CURR, &got));
        check("rig_set_ptt on", rig_set_ptt(rig, RIG_VFO_CURR, RIG_PTT_ON));
        printf("tx %.0f\n", got);
        fflush(stdout);
        if (rounds > 1) {
            const struct timespec transmission = {0, 200 * 1000 * 1000};
            nanosleep(&transmission, NULL);
            check("rig_set_ptt off", rig_set_ptt(rig, RIG_VFO_CURR, RIG_PTT_OFF));
        }
    }
    rig_close(rig);
    rig_cleanup(rig);
    return 0;
}
