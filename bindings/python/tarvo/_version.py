"""The package's version, which is the Tarvo release it holds."""

__version__ = "1.50.0"
