"""Drawing code for the background plate (see tools/make_plate.py)."""
