// A header of base's subfolder, which belongs to base.
