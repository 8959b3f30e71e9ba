(DIM D(3)
D(ZSET%("D(2)", 9)) = ZGET("D(2)") + ZI%(D(2))
PRINT D(1); D(2); D(3)
X$ = "a" + ZGET$("X$") + ZS$(ZSET%("X$", "b"))
PRINT X$
Q = ZVAR%("D(ZI%(1))")
PRINT ZARR%("D", 2) + D(2)
PRINT ZKIND%(11)
