KILL "in.dat"
