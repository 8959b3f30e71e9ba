PRINT ZVAR%("Q") + Q
PRINT ZARR%("W", 3, 2) + W(2, 1)
W(3, 2) = 4
PRINT ZARR%("W", 5) ; W(5)
PRINT ZKIND%("W"), ZKIND%("Q"), ZKIND%("W(1)")
